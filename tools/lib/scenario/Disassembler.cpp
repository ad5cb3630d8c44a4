// Disassembler from a loaded scenario's plain code to assembler text.
#include <cstdio>
#include <map>
#include <stdexcept>

#include "tools/lib/scenario/ScenarioAssembler.h"
#include "tools/lib/scenario/ScenarioForms.h"

namespace tool::scn {
namespace {

// Walks the code buffer one length-prefixed command at a time and turns each into a line the
// assembler can read back. Disassemble looks up the opcode's form, and Operands follows that
// form's kind letters, pulling bytes through a Reader and pushing printable items. Operands and
// StreamItems call each other, because codes inside a text stream carry operands of their own. A
// DecodeError ends structured decoding: Disassemble catches it and prints the command as .raw,
// while StreamItems puts the rest of its stream into a byte list.
struct DecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Escapes have exactly two hex digits because Tokenize reads at most two. Byte 01 followed by the
// character 2 becomes \x012 and reads back as those same two bytes.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out + "\"";
}

std::string Hex(const uint8_t* p, size_t n) {
  std::string out = "[";
  for (size_t i = 0; i < n; ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%s%02x", i ? " " : "", p[i]);
    out += buf;
  }
  return out + "]";
}

// Raw bytes as printable strings and byte lists.
std::string RawItems(const uint8_t* p, size_t n) {
  std::string out;
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    while (j < n && p[j] >= 0x20 && p[j] < 0x7F) ++j;
    // A lone printable byte is more likely data than text, so a string needs at least two in a
    // row. Bytes 41 42 00 43 come out as "AB" [00 43].
    if (j - i >= 2) {
      if (!out.empty()) out += ' ';
      out += Quote(std::string(reinterpret_cast<const char*>(p + i), j - i));
      i = j;
      continue;
    }
    // The byte list runs until the next two adjacent printable bytes, where the next string can
    // start.
    j = i;
    while (j < n && !(j + 1 < n && p[j] >= 0x20 && p[j] < 0x7F && p[j + 1] >= 0x20 && p[j + 1] < 0x7F)) ++j;
    if (j == i) j = i + 1;
    if (!out.empty()) out += ' ';
    out += Hex(p + i, j - i);
    i = j;
  }
  return out;
}

// The low 30 bits hold a signed number and the top two bits are flags. Shifting left and back
// right drops the flags and copies bit 29 into the sign: 0xBFFFFFFF gives "$-1". The order "?"
// before "$" is the one Assembler::Value accepts.
std::string ValueText(uint32_t raw) {
  const int32_t v = static_cast<int32_t>(raw << 2) >> 2;
  std::string out;
  if (raw & 0x40000000u) out += "?";
  if (raw & 0x80000000u) out += "$";
  return out + std::to_string(v);
}

// Bounds-checked cursor over one command body or one stream tail. Byte checks through Peek, Skip
// clamps and Rest stops at n_, so i_ never passes n_ and Left cannot wrap around. The label list
// is held by reference and must outlive the reader.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n, const std::vector<uint32_t>& labels) : p_(p), n_(n), labels_(labels) {}
  bool AtEnd() const { return i_ >= n_; }
  size_t Left() const { return n_ - i_; }
  uint8_t Peek() const {
    if (AtEnd()) throw DecodeError("command ends early");
    return p_[i_];
  }
  uint8_t Byte() {
    const uint8_t b = Peek();
    ++i_;
    return b;
  }
  uint16_t Word() {
    // The low byte needs its own statement: the operands of | have no fixed evaluation order, so
    // two Byte calls in one expression could swap.
    const uint8_t lo = Byte();
    return static_cast<uint16_t>(lo | Byte() << 8);
  }
  uint32_t Dword() {
    const uint32_t lo = Word();
    return lo | static_cast<uint32_t>(Word()) << 16;
  }
  // An index inside the label table prints as a name, one beyond it as a bare number. With two
  // labels, 1 gives L1 and 5 gives @5, which the assembler writes back unresolved.
  std::string Label() {
    const uint16_t index = Word();
    std::string name(1, index < labels_.size() ? 'L' : '@');
    name += std::to_string(index);
    return name;
  }
  // NUL-ended text; with stopsAtLimit, `limit` characters end it without a NUL.
  std::string Terminated(size_t limit, bool stopsAtLimit) {
    std::string s;
    for (;;) {
      // Tested before reading, so a full-length text may end exactly at the end of the command. A
      // NUL after it is not consumed here.
      if (stopsAtLimit && s.size() == limit) return s;
      const uint8_t c = Byte();
      if (c == 0) break;
      if (c == 13) throw DecodeError("text ended by CR");
      s.push_back(static_cast<char>(c));
    }
    // Reached when a NUL was found. The text is read whole first, so a limit of 64 accepts 64
    // characters and rejects 65.
    if (s.size() > limit) throw DecodeError("text longer than its operand allows");
    return s;
  }
  std::string Rest() {
    std::string out = RawItems(p_ + i_, n_ - i_);
    i_ = n_;
    return out;
  }
  const uint8_t* Here() const { return p_ + i_; }
  void Skip(size_t n) { i_ += n < Left() ? n : Left(); }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t i_ = 0;
  const std::vector<uint32_t>& labels_;
};

// Items from `from` on become one item separated by spaces (expressions and chains).
void JoinFrom(std::vector<std::string>& items, size_t from) {
  // Nothing was added since `from`, as with an empty stream, so no empty item is created.
  if (from >= items.size()) return;
  std::string joined = items[from];
  for (size_t i = from + 1; i < items.size(); ++i) joined += " " + items[i];
  items.resize(from);
  items.push_back(joined);
}

void Operands(std::string_view kinds, Reader& r, std::vector<std::string>& out);

// A text run's characters (between its 0xFF and its 0x00) in the assembler's quoted form:
// 0x7F pairs as characters, raw spaces as spaces, the escaped backslash as \\, and every
// other byte in a {hex} group.
std::string RunText(const uint8_t* p, size_t n) {
  std::string out = "\"";
  std::string raw;
  auto flush = [&] {
    if (raw.empty()) return;
    out += "{" + raw + "}";
    raw.clear();
  };
  size_t i = 0;
  while (i < n) {
    const uint8_t b = p[i];
    // 7F 5C and 7F 7F are left to the {hex} branch because Assembler::Run refuses to write them as
    // pairs. Bytes 7F 41 20 7F 42 give "A B", while a bare 41 gives "{41}".
    if (b == 0x7F && i + 1 < n && p[i + 1] != 0x5C && p[i + 1] != 0x7F) {
      flush();
      const uint8_t c = p[i + 1];
      if (c == '"' || c == '{') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c > 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        // A paired space lands here as \x20, which keeps it distinct from the raw 0x20 that prints
        // as a plain space.
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
      }
      i += 2;
    } else if (b == 0x20) {
      flush();
      out += ' ';
      ++i;
    } else if (b == 0x5C && i + 1 < n && p[i + 1] == 0x5C) {
      flush();
      out += "\\\\";
      i += 2;
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%s%02x", raw.empty() ? "" : " ", b);
      raw += buf;
      ++i;
    }
  }
  flush();
  return out + "\"";
}

// A compiled text stream as assembler items: runs, code words with their arguments, and
// [bytes] for codes without a word and for a stream cut inside a code or a run.
std::vector<std::string> StreamItems(const uint8_t* p, size_t n, const std::vector<uint32_t>& labels) {
  std::vector<std::string> items;
  std::vector<uint8_t> raw;
  auto flush = [&] {
    if (raw.empty()) return;
    items.push_back(Hex(raw.data(), raw.size()));
    raw.clear();
  };
  size_t i = 0;
  while (i < n) {
    const uint8_t code = p[i];
    if (code == 0xFF) {
      // A missing terminator leaves the loop before flush, so the cut run joins any pending raw
      // bytes in one list.
      size_t end = i + 1;
      while (end < n && p[end] != 0) ++end;
      if (end >= n) break;  // a run without its 0x00
      flush();
      items.push_back(RunText(p + i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    const StreamCodeForm* form = FindStreamCode(code);
    if (!form) {
      raw.push_back(code);
      ++i;
      continue;
    }
    Reader r(p + i + 1, n - i - 1, labels);
    std::string item(form->word);
    try {
      std::vector<std::string> arguments;
      Operands(form->arguments, r, arguments);
      for (const std::string& a : arguments) item += " " + a;
    } catch (const DecodeError&) {
      break;  // the arguments run past the stream
    }
    flush();
    items.push_back(item);
    // Here minus the start of the arguments is the number of bytes they used, plus one for the
    // code itself. A code with a single 'b' argument advances by 2.
    i += 1 + static_cast<size_t>(r.Here() - (p + i + 1));
  }
  // After a break this takes everything from the unfinished code onward; after a normal end the
  // range is empty.
  raw.insert(raw.end(), p + i, p + n);
  flush();
  return items;
}

// Each letter of `kinds` consumes its operand from `r` and appends zero or more items. The letters
// and byte layouts must stay in step with Assembler::Operands, which writes what is read here.
void Operands(std::string_view kinds, Reader& r, std::vector<std::string>& out) {
  for (char k : kinds) {
    switch (k) {
      case 'b': out.push_back(std::to_string(r.Byte())); break;
      case 'w': out.push_back(std::to_string(r.Word())); break;
      case 'd': out.push_back(std::to_string(r.Dword())); break;
      case 'v': out.push_back(ValueText(r.Dword())); break;
      case 'l': out.push_back(r.Label()); break;
      case 'c': {
        char buf[8];
        // Declarators are evaluated left to right, so the three reads keep their order.
        const uint8_t red = r.Byte(), green = r.Byte(), blue = r.Byte();
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", red, green, blue);
        out.push_back(buf);
        break;
      }
      case 'n': out.push_back(Quote(r.Terminated(13, true))); break;
      case 's': out.push_back(Quote(r.Terminated(28, true))); break;
      case 'L': out.push_back(Quote(r.Terminated(255, false))); break;
      case 'M': out.push_back(Quote(r.Terminated(64, false))); break;
      case 'T':
        // An empty remainder adds no item, which would otherwise leave a dangling separator in the
        // line.
        if (!r.AtEnd()) out.push_back(r.Rest());
        break;
      case 'S': {
        int n = 0;
        while (!r.AtEnd()) {
          if (++n > 5) throw DecodeError("more than five strings");
          out.push_back(Quote(r.Terminated(28, true)));
        }
        break;
      }
      case 'V':
        if (r.Left() % 4) throw DecodeError("values do not fill the command");
        while (!r.AtEnd()) out.push_back(ValueText(r.Dword()));
        break;
      case 'W': {
        const uint8_t n = r.Byte();
        for (int i = 0; i < n; ++i) out.push_back(r.Label());
        break;
      }
      case 'X': {
        static const char* kOps[] = {"+", "-", "*", "/", "%"};
        const size_t from = out.size();
        bool first = true;
        // Terms are an operator byte 0 to 4 followed by a value. A leading "+" is dropped since
        // the assembler supplies it: 0, 5, 2, 3, 255 prints as "5 * 3". A leading operator other
        // than 0 is kept.
        while (r.Peek() <= 4) {
          const uint8_t op = r.Byte();
          if (!first || op != 0) out.push_back(kOps[op]);
          out.push_back(ValueText(r.Dword()));
          first = false;
        }
        if (r.Byte() != 255 || !r.AtEnd()) throw DecodeError("expression not closed by 255");
        JoinFrom(out, from);
        break;
      }
      case 'C': {
        static const char* kCmp[] = {"==", "<", "<=", ">", ">=", "!="};
        const size_t from = out.size();
        for (;;) {
          out.push_back(ValueText(r.Dword()));
          const uint8_t c = r.Byte();
          // Comparison codes from 6 up have no symbol and keep their number, so 9 prints as op:9.
          out.push_back(c < 6 ? kCmp[c] : "op:" + std::to_string(c));
          out.push_back(ValueText(r.Dword()));
          const uint8_t connector = r.Byte();
          // Connector 2 links another comparison; 0, 1 and 255 finish the chain with a jump, an
          // assignment or nothing.
          if (connector == 2) {
            out.push_back("&&");
            continue;
          }
          if (connector == 0) {
            out.push_back("goto");
            out.push_back(r.Label());
          } else if (connector == 1) {
            out.push_back("set");
            out.push_back(std::to_string(r.Word()));
            out.push_back(ValueText(r.Dword()));
          } else if (connector == 255) {
            out.push_back("end");
          } else {
            throw DecodeError("connector without a text form");
          }
          break;
        }
        JoinFrom(out, from);
        break;
      }
      case 'K':
        // The end mark is a single byte tested before the two-byte start is read, so a start whose
        // low byte is 255 reads as the end.
        while (r.Peek() != 255) {
          const uint16_t start = r.Word();
          const uint16_t n = r.Word();
          std::vector<uint8_t> bytes;
          for (int i = 0; i < n; ++i) bytes.push_back(r.Byte());
          out.push_back(std::to_string(start) + ":" + Hex(bytes.data(), bytes.size()));
        }
        r.Byte();
        break;
      case 'N':
      case 'P': {
        const uint16_t n = r.Word();
        for (int i = 0; i < n; ++i) out.push_back(Quote(r.Terminated(k == 'N' ? 13 : 1u << 20, false)));
        break;
      }
      case 'Y':
      case 'Z': {
        // Must come before the subtraction below: with nothing left, Left() - 1 would wrap to a
        // huge size.
        if (k == 'Y' && r.AtEnd()) throw DecodeError("no closing byte after the text stream");
        const size_t n = r.Left() - (k == 'Y' ? 1 : 0);
        const size_t from = out.size();
        // The stream gets an empty label list, so a label operand inside it would print in the @
        // form.
        for (std::string& item : StreamItems(r.Here(), n, {})) out.push_back(std::move(item));
        // StreamItems reads through readers of its own, so this one has to be moved past the
        // stream by hand.
        r.Skip(n);
        if (k == 'Y') {
          const uint8_t closing = r.Byte();
          // A zero closing byte is the assembler's default and is left out.
          if (closing) out.push_back("tail " + std::to_string(closing));
        }
        JoinFrom(out, from);
        break;
      }
      case 'D': {
        const uint8_t sub = r.Byte();
        out.push_back(std::to_string(sub));
        // The sub-command byte selects a nested form; without one, the remaining bytes are printed
        // raw.
        const char* form = SaveDataForm(sub);
        if (form) Operands(form, r, out);
        else if (!r.AtEnd()) out.push_back(r.Rest());
        break;
      }
      default: throw DecodeError("unknown operand kind");
    }
  }
}

}  // namespace

std::string Disassemble(const uint8_t* code, uint32_t codeSize, const std::vector<uint32_t>& labels,
                        std::vector<std::string>* problems) {
  auto note = [&](const std::string& text) {
    if (problems) problems->push_back(text);
  };
  // Maps code offset to label index. It is a multimap because several labels may share one offset.
  std::multimap<uint32_t, size_t> at;
  for (size_t i = 0; i < labels.size(); ++i) at.emplace(labels[i], i);
  std::string out;
  // The assembler numbers labels in the order it first meets them. Declaring them all up front
  // keeps each index equal to its place in the table, even where the definitions come in another
  // order.
  if (!labels.empty()) {
    out += ".labels";
    for (size_t i = 0; i < labels.size(); ++i) out += " L" + std::to_string(i);
    out += "\n";
  }
  auto labelsAt = [&](uint32_t from, uint32_t to) {
    // Labels exactly at `from` are printed; those inside (from, to) cannot be expressed.
    for (auto it = at.lower_bound(from); it != at.end() && it->first < to; ++it) {
      if (it->first == from) {
        out += 'L';
        out += std::to_string(it->second);
        out += ":\n";
      } else {
        // The label stays declared in .labels but gets no definition, which the assembler reports
        // as an error, so the caller is told through `problems`.
        char buf[96];
        std::snprintf(buf, sizeof buf, "; label L%zu does not start a command (offset %u)\n", it->second, it->first);
        out += buf;
        note(buf);
      }
    }
  };
  uint32_t pos = 0;
  while (pos < codeSize) {
    const uint8_t opcode = code[pos];
    uint32_t header = 2;
    // The length counts the whole command, header included. With the top bit set it has 15 bits,
    // high byte first: 81 2C is 300. A missing length byte becomes 0 and fails the check below.
    uint32_t length = pos + 1 < codeSize ? code[pos + 1] : 0;
    bool longForm = false;
    if (length & 0x80) {
      longForm = true;
      header = 3;
      length = pos + 2 < codeSize ? ((length & 0x7F) << 8 | code[pos + 2]) : 0;
    }
    // Without a usable length the next command cannot be located, so everything left becomes one
    // .bytes line.
    if (length < header || pos + length > codeSize) {
      labelsAt(pos, pos + 1);
      char buf[96];
      std::snprintf(buf, sizeof buf, "; bytes from offset %u do not form a command\n", pos);
      out += buf;
      note(buf);
      labelsAt(pos + 1, codeSize);
      out += ".bytes " + RawItems(code + pos, codeSize - pos) + "\n";
      pos = codeSize;
      break;
    }
    labelsAt(pos, pos + length);
    const uint8_t* body = code + pos + header;
    const size_t bodySize = length - header;
    const CommandForm* form = FindForm(opcode);
    std::string line;
    if (form) {
      try {
        Reader r(body, bodySize, labels);
        std::vector<std::string> items;
        Operands(form->operands, r, items);
        // Leftover bytes would vanish from the text, so the command falls back to .raw, which
        // keeps them.
        if (!r.AtEnd()) throw DecodeError("bytes left after the operands");
        line = std::string(form->name);
        for (size_t i = 0; i < items.size(); ++i) line += (i ? ", " : " ") + items[i];
      } catch (const DecodeError& e) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "offset %u: %s does not fit its form (%s)", pos, std::string(form->name).c_str(), e.what());
        note(buf);
        line.clear();
      }
    }
    // Taken for an opcode without a form and for a body that did not fit its form.
    if (line.empty()) {
      line = ".raw ";
      line += std::to_string(opcode);
      if (bodySize) {
        line += ' ';
        line += RawItems(body, bodySize);
      }
    }
    // The assembler would give such a short command a two-byte header unless forceLongLengths is
    // set, so the difference is marked.
    if (longForm && length < 128) line += "  ; two-byte length";
    out += "    " + line + "\n";
    pos += length;
  }
  // Labels may also stand at the very end, after the last command; those further out are reported.
  labelsAt(codeSize, 0xFFFFFFFFu);
  return out;
}

}  // namespace tool::scn
