// Temporary folders under the system's temp directory.
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // mkdtemp replaces the six X's inside the buffer it is given, so the template has to be a
  // writable string. The added slash lets callers append a file name directly.
  std::string tmpl = (fs::temp_directory_path() / "veltharn-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl + "/";
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string& relative, const std::string& contents) const {
  const fs::path p = fs::path(path_) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << contents;
  return p.string();
}

std::string TempFolder::Read(const std::string& relative) const {
  std::ifstream in(fs::path(path_) / relative, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened adds nothing here, so it reads as the same empty string as an
  // empty file.
  s << in.rdbuf();
  return s.str();
}

bool TempFolder::Exists(const std::string& relative) const { return fs::exists(fs::path(path_) / relative); }

void TempFolder::MakeFolder(const std::string& relative) const { fs::create_directories(fs::path(path_) / relative); }
