// The simple string holder.
#include "resource/SimpleString.h"

#include <cstring>
#include <new>

CSimpleString::~CSimpleString() { delete[] text; }

CSimpleString& CSimpleString::operator=(const CSimpleString& other) {
  if (this == &other) return *this;
  if (!other.text) {
    delete[] text;
    text = nullptr;
    length = 0;
  } else {
    Assign(other.text, static_cast<int32_t>(other.length));
  }
  return *this;
}

// The new buffer is filled before the old one is freed, so the source may point into the text this
// holder already owns, and a failed allocation leaves the holder as it was. Assign("ab", 4) gives
// length 4: two letters and two zero bytes.
bool CSimpleString::Assign(const char* source, int32_t len) {
  if (!source) return false;
  // The text's own length is measured only up to the requested length: a fixed-size field
  // that holds no NUL must not be read beyond its end.
  const size_t own = len < 0 ? std::strlen(source) : strnlen(source, static_cast<size_t>(len));
  const size_t want = len < 0 ? own : static_cast<size_t>(len);
  // The trailing parentheses zero every byte, which is what pads a source shorter than the wanted
  // length.
  char* fresh = new (std::nothrow) char[want + 1]();
  if (!fresh) return false;
  std::memcpy(fresh, source, own < want ? own : want);
  fresh[want] = '\0';
  delete[] text;
  text = fresh;
  length = static_cast<uint32_t>(want);
  return true;
}

void CSimpleString::Append(const char* more) {
  if (!more) return;
  if (!text) {
    Assign(more);
    return;
  }
  const size_t add = std::strlen(more);
  char* fresh = new (std::nothrow) char[length + add + 1];
  if (!fresh) return;
  std::memcpy(fresh, text, length);
  std::memcpy(fresh + length, more, add);
  fresh[length + add] = '\0';
  // Freed only after both copies, because the appended text may be this holder's own.
  delete[] text;
  text = fresh;
  length += static_cast<uint32_t>(add);
}

int32_t CSimpleString::Find(char byte, int32_t start) const {
  // An empty holder has length 0 and returns here, before its null text could be indexed.
  if (start < 0 || static_cast<uint32_t>(start) >= length) return -1;
  for (uint32_t i = static_cast<uint32_t>(start); i < length; ++i)
    if (text[i] == byte) return static_cast<int32_t>(i);
  return -1;
}

CSimpleString CSimpleString::Concat(const char* more) const {
  CSimpleString out(*this);
  out.Append(more);
  return out;
}
