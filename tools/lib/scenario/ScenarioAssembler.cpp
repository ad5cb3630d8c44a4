// Assembler from scenario text to scenario files.
#include "tools/lib/scenario/ScenarioAssembler.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>

#include "tools/lib/ByteWriter.h"
#include "tools/lib/scenario/ScenarioForms.h"

namespace tool::scn {
namespace {

// Turns source text into a scenario file in two stages. Assemble feeds each line to
// Assembler::Line, which splits it into tokens, looks up the command's form and appends the
// encoded bytes to a shared code buffer. Label operands are left as zero placeholders with patch
// records, because a label may be used before it is defined; Finish fills them in and must run
// after the last line. A LineError gives up one line but not the run, so errors are gathered
// across the whole source. Assemble then adds header and label table and encodes the result.
struct Token {
  std::string text;   // as written (for a quoted token: the decoded bytes)
  bool quoted = false;
  std::string source;  // a quoted token's characters between the quotes, as written
};

// An unquoted token of the given text.
Token Bare(std::string text) {
  Token t;
  t.text = std::move(text);
  return t;
}

struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Splits a line into tokens on spaces and commas; quotes and brackets hold together, and a
// ';' outside them starts a comment.
std::vector<Token> Tokenize(const std::string& line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ';') break;
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
      ++i;
      continue;
    }
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      const size_t start = i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) {
          const char e = line[i++];
          switch (e) {
            case 'n': d = '\n'; break;
            case 'r': d = '\r'; break;
            case 't': d = '\t'; break;
            case '0': d = '\0'; break;
            case 'x': {
              int v = 0, n = 0;
              while (n < 2 && i < line.size() && HexDigit(line[i]) >= 0) v = v * 16 + HexDigit(line[i++]), ++n;
              if (n == 0) throw LineError("\\x needs hexadecimal digits");
              d = static_cast<char>(v);
              break;
            }
            default: d = e; break;
          }
        }
        t.text.push_back(d);
      }
      if (!closed) throw LineError("string without closing quote");
      // `i` is already past the closing quote, so i - 1 is the quote itself. Stream runs need this
      // undecoded text because Run has its own escapes and {hex} groups.
      t.source = line.substr(start, i - 1 - start);
      tokens.push_back(std::move(t));
      continue;
    }
    while (i < line.size()) {
      const char d = line[i];
      // A bracket group is taken whole, spaces included, and may follow other characters, so
      // 16:[01 02] stays one token.
      if (d == '[') {
        const size_t end = line.find(']', i);
        if (end == std::string::npos) throw LineError("'[' without ']'");
        t.text.append(line, i, end - i + 1);
        i = end + 1;
        continue;
      }
      if (std::isspace(static_cast<unsigned char>(d)) || d == ',' || d == ';' || d == '"') break;
      t.text.push_back(d);
      ++i;
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

// Accepts an optional sign, then decimal or 0x digits. There is no octal, so 010 is ten. The
// result lies within plus or minus 0xFFFFFFFF; callers narrow it further.
std::optional<int64_t> ParseNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '-' || s[0] == '+') {
    negative = s[0] == '-';
    i = 1;
  }
  if (i >= s.size()) return std::nullopt;
  int base = 10;
  if (s.size() - i > 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    const int d = HexDigit(s[i]);
    // Digits a to f are valid to HexDigit but fail here in base 10, so 1A is not a number without
    // 0x.
    if (d < 0 || d >= base) return std::nullopt;
    v = v * base + d;
    // Checked after each digit, so the 64-bit accumulator cannot overflow however long the input
    // is.
    if (v > 0xFFFFFFFFLL) return std::nullopt;
  }
  return negative ? -v : v;
}

std::vector<uint8_t> ParseBytes(const std::string& s) {
  // "[01 ff 3]"
  std::vector<uint8_t> out;
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') throw LineError("bad byte list " + s);
  std::string inner = s.substr(1, s.size() - 2);
  size_t i = 0;
  while (i < inner.size()) {
    if (std::isspace(static_cast<unsigned char>(inner[i])) || inner[i] == ',') {
      ++i;
      continue;
    }
    int v = 0, n = 0;
    while (i < inner.size() && HexDigit(inner[i]) >= 0) v = v * 16 + HexDigit(inner[i++]), ++n;
    // Bytes need separators: [0102] is refused, [1 2] is accepted, and [] gives no bytes.
    if (n == 0 || n > 2) throw LineError("bad byte list " + s);
    out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

// A two-byte spot in the code waiting for a label's index. The offset counts from the start of the
// body while the command is built, and from the start of the code once Line has moved it.
struct LabelPatch {
  size_t codeOffset;
  std::string name;
  int line;
};

// Holds the state that spans lines: the code so far, the label table and the unresolved uses. Both
// constructor arguments are kept by reference and must outlive the object.
class Assembler {
 public:
  Assembler(const AsmOptions& options, AsmResult& result) : options_(options), result_(result) {}

  // Encodes one line. The body is built in a local buffer and code_ grows after the last check, so
  // a failing command leaves no partial bytes behind, though a label at the start of its line
  // remains defined.
  void Line(const std::string& text, int lineNo) {
    line_ = lineNo;
    std::vector<Token> tokens = Tokenize(text);
    if (tokens.empty()) return;
    size_t first = 0;
    // "name:" at the start defines a label.
    const Token& head = tokens[0];
    if (!head.quoted && head.text.size() > 1 && head.text.back() == ':' && IsIdentifier(head.text.substr(0, head.text.size() - 1))) {
      // Runs before the command is appended, so the label gets the offset of the command on its
      // own line or, if none follows, of the next one.
      DefineLabel(head.text.substr(0, head.text.size() - 1));
      first = 1;
    }
    if (first >= tokens.size()) return;
    tokens_.assign(tokens.begin() + static_cast<long>(first), tokens.end());
    pos_ = 0;
    const std::string word = tokens_[0].text;
    pos_ = 1;
    if (!tokens_[0].quoted && Lower(word) == ".labels") {
      for (; pos_ < tokens_.size(); ++pos_) DeclareLabel(tokens_[pos_].text);
      return;
    }
    // These bytes go in as they are, without opcode or length, so they can hold data that forms no
    // valid command.
    if (!tokens_[0].quoted && Lower(word) == ".bytes") {
      std::vector<uint8_t> body;
      RawItems(body);
      code_.insert(code_.end(), body.begin(), body.end());
      return;
    }
    bool raw = false;
    if (!tokens_[0].quoted && Lower(word) == ".raw") {
      raw = true;
      if (pos_ >= tokens_.size()) throw LineError(".raw needs an opcode");
    }
    const Token& opToken = tokens_[raw ? pos_++ : 0];
    const CommandForm* form = nullptr;
    uint8_t opcode = 0;
    // A numeric opcode still uses its form when there is one. An opcode without a form takes raw
    // items, as does any command after .raw.
    if (auto n = ParseNumber(opToken.text); n && !opToken.quoted) {
      if (*n < 0 || *n > 255) throw LineError("opcode out of range: " + opToken.text);
      opcode = static_cast<uint8_t>(*n);
      form = FindForm(opcode);
    } else {
      form = FindForm(opToken.text);
      if (!form) throw LineError("unknown command " + opToken.text);
      opcode = form->opcode;
    }
    std::vector<uint8_t> body;
    const size_t commandOffset = code_.size();
    // Patches left by the previous command, or by one that failed halfway, must not be applied to
    // this one.
    pendingPatches_.clear();
    if (raw || !form) {
      RawItems(body);
    } else {
      Operands(form->operands, body);
      // Kinds that read to the end of the line leave nothing, so this catches surplus tokens after
      // fixed operands.
      if (pos_ < tokens_.size()) throw LineError("too many operands for " + std::string(form->name));
    }
    // The one-byte length stops at 127 because its top bit marks the long form. A body of 125
    // bytes gives length 127 and stays short; 126 needs the long header, and its length 129 is
    // written as 80 81.
    const bool longForm = options_.forceLongLengths || body.size() + 2 >= 128;
    const size_t header = longForm ? 3 : 2;
    const size_t length = header + body.size();
    // The long form has 15 bits for the length.
    if (length > 0x7FFF) throw LineError("command longer than 32767 bytes");
    code_.push_back(opcode);
    if (longForm) {
      code_.push_back(static_cast<uint8_t>(0x80 | length >> 8));
      code_.push_back(static_cast<uint8_t>(length));
    } else {
      code_.push_back(static_cast<uint8_t>(length));
    }
    code_.insert(code_.end(), body.begin(), body.end());
    for (LabelPatch& p : pendingPatches_) {
      // Makes the offset absolute: a label at body offset 5 of a command at 10 with a two-byte
      // header lies at 17.
      p.codeOffset += commandOffset + header;
      patches_.push_back(p);
    }
  }

  // Operands store a label's index, low byte first, not its offset; the offset goes into the
  // file's table.
  void Finish() {
    for (const LabelPatch& p : patches_) {
      auto it = index_.find(p.name);
      // A name that was used but neither defined nor listed in .labels.
      if (it == index_.end()) {
        Error(p.line, "label " + p.name + " is not defined");
        continue;
      }
      code_[p.codeOffset] = static_cast<uint8_t>(it->second);
      code_[p.codeOffset + 1] = static_cast<uint8_t>(it->second >> 8);
    }
    // These come from .labels entries that never got a "name:" line.
    for (const auto& [name, index] : index_)
      if (!offsets_[index]) Error(0, "label " + name + " is declared but not defined");
    // The number of labels is final only now, so @ indexes cannot be checked while lines are read.
    for (const auto& [offset, line] : rawLabelUses_)
      if (offset >= offsets_.size() && !options_.allowBadLabels)
        Error(line, "label @" + std::to_string(offset) + " is beyond the " + std::to_string(offsets_.size()) + " labels");
  }

  std::vector<uint8_t> Code() const { return code_; }
  std::vector<uint32_t> LabelOffsets() const {
    std::vector<uint32_t> out;
    // The 0 for an undefined label does not reach a file, since Finish reports such labels and
    // Assemble stops on errors.
    for (const auto& o : offsets_) out.push_back(o ? *o : 0);
    return out;
  }

  void Error(int line, const std::string& text) {
    result_.errors.push_back(line > 0 ? "line " + std::to_string(line) + ": " + text : text);
  }
  void Warn(const std::string& text) { result_.warnings.push_back("line " + std::to_string(line_) + ": " + text); }

 private:
  static bool IsIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_' || s[0] == '.')) return false;
    for (char c : s)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
    return true;
  }

  // Returns the existing index or hands out the next one, so a label's number is fixed by its
  // first appearance in .labels or as "name:". A use as an operand does not declare it.
  uint16_t DeclareLabel(const std::string& name) {
    if (!IsIdentifier(name)) throw LineError("bad label name " + name);
    auto it = index_.find(name);
    if (it != index_.end()) return it->second;
    if (offsets_.size() >= 0xFFFF) throw LineError("too many labels");
    const uint16_t index = static_cast<uint16_t>(offsets_.size());
    index_[name] = index;
    offsets_.emplace_back();
    return index;
  }

  // Records the current end of the code, so the offset is relative to the code and not to the
  // file.
  void DefineLabel(const std::string& name) {
    const uint16_t index = DeclareLabel(name);
    if (offsets_[index]) throw LineError("label " + name + " defined twice");
    offsets_[index] = static_cast<uint32_t>(code_.size());
  }

  // The returned reference points into tokens_ and holds until the next line replaces them.
  const Token& Next(const char* what) {
    if (pos_ >= tokens_.size()) throw LineError(std::string("missing operand: ") + what);
    return tokens_[pos_++];
  }
  bool More() const { return pos_ < tokens_.size(); }

  int64_t Integer(const Token& t, int64_t lo, int64_t hi, const char* what) {
    auto n = t.quoted ? std::nullopt : ParseNumber(t.text);
    if (!n) throw LineError(std::string("expected ") + what + ", got " + t.text);
    if (*n < lo || *n > hi) throw LineError(std::string(what) + " out of range: " + t.text);
    return *n;
  }

  // Packs a signed 30-bit number under two flag bits: "$5" is 0x80000005 and "-1" is 0x3FFFFFFF.
  // The flags must come as "?" then "$"; the other order fails as a number. A leading "!" bypasses
  // the packing and gives all 32 bits, so !0x80000005 equals $5.
  uint32_t Value(const Token& t) {
    if (t.quoted) throw LineError("expected a value, got a string");
    std::string s = t.text;
    if (!s.empty() && s[0] == '!') {
      const Token raw = Bare(s.substr(1));
      return static_cast<uint32_t>(Integer(raw, -2147483648LL, 0xFFFFFFFFLL, "raw operand"));
    }
    uint32_t bits = 0;
    size_t i = 0;
    if (i < s.size() && s[i] == '?') bits |= 0x40000000u, ++i;
    if (i < s.size() && s[i] == '$') bits |= 0x80000000u, ++i;
    const Token number = Bare(s.substr(i));
    // The limits are those of 30 signed bits, -536870912 to 536870911. Without them the mask below
    // would silently change the number.
    const int64_t v = Integer(number, -(1LL << 29), (1LL << 29) - 1, "value");
    return (static_cast<uint32_t>(v) & 0x3FFFFFFFu) | bits;
  }

  void Label(const Token& t, std::vector<uint8_t>& out) {
    if (!t.quoted && !t.text.empty() && t.text[0] == '@') {
      // Written as given and remembered with its line, so that Finish can compare it with the
      // number of labels.
      const int64_t index = Integer(Bare(t.text.substr(1)), 0, 0xFFFF, "label index");
      rawLabelUses_.emplace_back(static_cast<size_t>(index), line_);
      AppendU16(out, static_cast<uint32_t>(index));
      return;
    }
    if (t.quoted || !IsIdentifier(t.text)) throw LineError("expected a label, got " + t.text);
    // The position must be taken before the two placeholder bytes are appended.
    pendingPatches_.push_back({out.size(), t.text, line_});
    AppendU16(out, 0);
  }

  // NUL-ended text of at most `limit` characters; at exactly the limit the reader stops by
  // itself, so no terminator is written.
  void Terminated(const Token& t, size_t limit, bool stopsAtLimit, const char* what, std::vector<uint8_t>& out) {
    std::string s = t.text;
    if (!t.quoted && !IsIdentifier(s)) throw LineError(std::string("expected a ") + what + ", got " + s);
    // An embedded NUL would end the text early and leave the rest to be read as the next operand.
    if (s.find('\0') != std::string::npos) throw LineError(std::string("a ") + what + " cannot hold a NUL");
    if (s.size() > limit) {
      Warn(std::string(what) + " \"" + s + "\" is longer than " + std::to_string(limit) + " characters and is cut");
      s.resize(limit);
    }
    if (s.find('\r') != std::string::npos) Warn(std::string(what) + " holds a CR, which ends it early");
    out.insert(out.end(), s.begin(), s.end());
    // With a limit of 13, a name of 12 characters takes 13 bytes with its NUL, and one of 13 also
    // takes 13 without it. If stopsAtLimit is false the NUL is written at any length.
    if (!(stopsAtLimit && s.size() == limit)) out.push_back(0);
  }

  // Writes the digit pairs in source order, so #FF8000 becomes FF 80 00.
  void Colour(const Token& t, std::vector<uint8_t>& out) {
    const std::string& s = t.text;
    if (t.quoted || s.size() != 7 || s[0] != '#') throw LineError("expected a colour #RRGGBB, got " + s);
    for (int k = 0; k < 3; ++k) {
      const int hi = HexDigit(s[1 + 2 * k]), lo = HexDigit(s[2 + 2 * k]);
      if (hi < 0 || lo < 0) throw LineError("bad colour " + s);
      out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
  }

  // Takes the rest of the line. Strings are copied without a terminator, a plain number makes one
  // byte, and the prefixes w:, d: and v: select a word, a dword or a packed value. Negative bytes
  // wrap, so -1 is FF.
  void RawItems(std::vector<uint8_t>& out) {
    while (More()) {
      const Token& t = Next("item");
      if (t.quoted) {
        out.insert(out.end(), t.text.begin(), t.text.end());
      } else if (!t.text.empty() && t.text[0] == '[') {
        const std::vector<uint8_t> b = ParseBytes(t.text);
        out.insert(out.end(), b.begin(), b.end());
      } else if (t.text.rfind("w:", 0) == 0) {
        AppendU16(out, static_cast<uint32_t>(Integer(Bare(t.text.substr(2)), -32768, 65535, "word")));
      } else if (t.text.rfind("d:", 0) == 0) {
        AppendU32(out, static_cast<uint32_t>(Integer(Bare(t.text.substr(2)), -2147483648LL, 0xFFFFFFFFLL, "dword")));
      } else if (t.text.rfind("v:", 0) == 0) {
        AppendU32(out, Value(Bare(t.text.substr(2))));
      } else {
        out.push_back(static_cast<uint8_t>(Integer(t, -128, 255, "byte")));
      }
    }
  }

  // Takes the rest of the line as operator and value pairs closed by 255. The first operator may
  // be omitted and defaults to 0, so "5 * 3" gives 0, 5, 2, 3, 255. Operators must be separate
  // tokens: in "5 -3" the second token is a value, and the missing operator is an error.
  void Expression(std::vector<uint8_t>& out) {
    static const std::map<std::string, uint8_t> kOps{{"+", 0}, {"-", 1}, {"*", 2}, {"/", 3}, {"%", 4}};
    bool firstTerm = true;
    while (More()) {
      uint8_t op = 0;
      auto it = kOps.find(tokens_[pos_].text);
      if (it != kOps.end() && !tokens_[pos_].quoted) {
        op = it->second;
        ++pos_;
      } else if (!firstTerm) {
        throw LineError("expected an operator, got " + tokens_[pos_].text);
      }
      out.push_back(op);
      AppendU32(out, Value(Next("value")));
      firstTerm = false;
    }
    out.push_back(255);
  }

  // Writes value, comparison, value and connector, repeating after &&. "1 == 2 && 3 < 4 end"
  // yields 1, 0, 2, 2, 3, 1, 4, 255, where the values are dwords and the rest single bytes. Tokens
  // after the final action are left for Line to reject.
  void Chain(std::vector<uint8_t>& out) {
    static const std::map<std::string, uint8_t> kCmp{{"==", 0}, {"<", 1}, {"<=", 2}, {">", 3}, {">=", 4}, {"!=", 5}};
    for (;;) {
      AppendU32(out, Value(Next("value")));
      const Token& c = Next("comparison");
      auto it = kCmp.find(c.text);
      if (it != kCmp.end()) out.push_back(it->second);
      else if (c.text.rfind("op:", 0) == 0) out.push_back(static_cast<uint8_t>(Integer(Bare(c.text.substr(3)), 0, 255, "comparison")));
      else throw LineError("expected a comparison, got " + c.text);
      AppendU32(out, Value(Next("value")));
      const std::string action = Lower(Next("&&, goto, set or end").text);
      if (action == "&&") {
        out.push_back(2);
        continue;
      }
      if (action == "goto") {
        out.push_back(0);
        Label(Next("label"), out);
      } else if (action == "set") {
        out.push_back(1);
        AppendU16(out, static_cast<uint32_t>(Integer(Next("variable"), 0, 65535, "variable")));
        AppendU32(out, Value(Next("value")));
      } else if (action == "end") {
        out.push_back(255);
      } else {
        throw LineError("expected &&, goto, set or end, got " + action);
      }
      return;
    }
  }

  // Each record is a start word, a count word and the bytes: 16:[01 02] gives 16, 2, 01 02. A
  // single byte 255 closes the list, even when it is empty.
  void Mask(std::vector<uint8_t>& out) {
    while (More()) {
      const Token& t = Next("record");
      const size_t colon = t.text.find(':');
      if (t.quoted || colon == std::string::npos) throw LineError("expected start:[bytes], got " + t.text);
      const int64_t start = Integer(Bare(t.text.substr(0, colon)), 0, 65535, "start byte");
      // A reader tests the first byte of a record for 255, and the low byte comes first, so starts
      // such as 255 or 511 look like the end mark.
      if ((start & 0xFF) == 0xFF) Warn("a record starting at byte " + std::to_string(start) + " ends the mask instead");
      const std::vector<uint8_t> bytes = ParseBytes(t.text.substr(colon + 1));
      AppendU16(out, static_cast<uint32_t>(start));
      AppendU16(out, static_cast<uint32_t>(bytes.size()));
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    out.push_back(255);
  }

  // A compiled text stream: quoted text runs, code words with their arguments and [raw bytes];
  // with a closing byte, that byte (0, or "tail N" as the last item) follows the stream.
  void Stream(std::vector<uint8_t>& out, bool closingByte) {
    uint8_t closing = 0;
    while (More()) {
      const Token& t = Next("stream item");
      if (t.quoted) {
        // Uses the text as written: in the decoded text, an escaped brace could no longer be told
        // from the start of a {hex} group.
        Run(t.source, out);
        continue;
      }
      if (!t.text.empty() && t.text[0] == '[') {
        const std::vector<uint8_t> b = ParseBytes(t.text);
        out.insert(out.end(), b.begin(), b.end());
        continue;
      }
      // Where the stream has no closing byte, "tail" gets no special treatment and is looked up as
      // a code word.
      if (closingByte && Lower(t.text) == "tail") {
        closing = static_cast<uint8_t>(Integer(Next("closing byte"), -128, 255, "closing byte"));
        if (More()) throw LineError("tail must be the stream's last item");
        break;
      }
      const StreamCodeForm* code = FindStreamCode(t.text);
      if (!code) throw LineError("unknown text stream item " + t.text);
      out.push_back(code->code);
      if (code->code == 0x13 && More() && tokens_[pos_].text.size() > 13)
        Warn("only the first 13 characters of voice \"" + tokens_[pos_].text + "\" name the voice");
      // Arguments are taken from the same token list, so the loop continues with whatever the
      // code's form leaves.
      Operands(code->arguments, out);
    }
    if (closingByte) out.push_back(closing);
  }

  // A text run: code 0xFF, the characters, 0x00. Each character is written as the pair 0x7F c,
  // the form English word wrap reads; a space is the raw byte 0x20 (the compaction code of a
  // space, where lines may wrap). \\ is the escaped backslash 0x5C 0x5C, \" and \{ a quote and
  // a brace, \xNN the character NN; {hex bytes} puts bytes into the run as they stand.
  void Run(const std::string& text, std::vector<uint8_t>& out) {
    out.push_back(0xFF);
    auto pair = [&](int c) {
      // A 00 would end the run, and the disassembler does not read 7F 5C or 7F 7F as pairs.
      if (c == 0x00 || c == 0x5C || c == 0x7F)
        throw LineError("character 0x" + HexByte(c) + " cannot follow the 0x7F prefix; write it as {bytes}");
      out.push_back(0x7F);
      out.push_back(static_cast<uint8_t>(c));
    };
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == ' ') {
        out.push_back(0x20);
      } else if (c == '{') {
        const size_t end = text.find('}', i);
        if (end == std::string::npos) throw LineError("'{' without '}' in text");
        // Rebuilds the group in brackets so that ParseBytes applies the same rules as for other
        // byte lists.
        std::string group = "[";
        group.append(text, i + 1, end - i - 1);
        group += ']';
        const std::vector<uint8_t> bytes = ParseBytes(group);
        for (uint8_t b : bytes)
          if (b == 0) throw LineError("a 00 byte would end the text run");
        out.insert(out.end(), bytes.begin(), bytes.end());
        // Leaves `i` on the closing brace, which the loop's own increment then skips.
        i = end;
      } else if (c == '\\') {
        const char e = i + 1 < text.size() ? text[++i] : '\0';
        if (e == '\\') {
          out.push_back(0x5C);
          out.push_back(0x5C);
        } else if (e == '"' || e == '{') {
          pair(e);
        } else if (e == 'x') {
          int v = 0, n = 0;
          while (n < 2 && i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) v = v * 16 + HexDigit(text[++i]), ++n;
          if (n == 0) throw LineError("\\x needs hexadecimal digits");
          // The escape also produces a pair, so \x41 equals A and \x20 is a paired space rather
          // than a raw one.
          pair(v);
        } else {
          throw LineError(std::string("unknown escape \\") + e + " in text");
        }
      } else if (c > 0x20 && c < 0x7F) {
        pair(c);
      } else {
        throw LineError("byte 0x" + HexByte(c) + " in text: write it as \\xNN");
      }
    }
    out.push_back(0x00);
  }

  static std::string HexByte(int v) {
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(v >> 4) & 15], kDigits[v & 15]};
  }

  // Consumes tokens according to the form's letters and appends the encoded bytes. Label offsets
  // are taken from out.size(), so `out` has to be the command body itself, or the offsets need
  // shifting as in case 'W'.
  void Operands(std::string_view kinds, std::vector<uint8_t>& out) {
    for (char k : kinds) {
      switch (k) {
        case 'b': out.push_back(static_cast<uint8_t>(Integer(Next("byte"), -128, 255, "byte"))); break;
        case 'w': AppendU16(out, static_cast<uint32_t>(Integer(Next("word"), -32768, 65535, "word"))); break;
        case 'd': AppendU32(out, static_cast<uint32_t>(Integer(Next("dword"), -2147483648LL, 0xFFFFFFFFLL, "dword"))); break;
        case 'v': AppendU32(out, Value(Next("value"))); break;
        case 'l': Label(Next("label"), out); break;
        case 'c': Colour(Next("colour"), out); break;
        case 'n': Terminated(Next("name"), 13, true, "name", out); break;
        case 's': Terminated(Next("string"), 28, true, "string", out); break;
        case 'L': Terminated(Next("line"), 255, false, "line", out); break;
        case 'M': Terminated(Next("line"), 64, false, "line", out); break;
        case 'T': RawItems(out); break;
        case 'S': {
          int n = 0;
          while (More()) {
            if (++n > 5) throw LineError("at most five more strings");
            Terminated(Next("string"), 28, true, "string", out);
          }
          break;
        }
        case 'V':
          while (More()) AppendU32(out, Value(Next("value")));
          break;
        case 'W': {
          // Labels are collected apart because their count comes first, which makes their patch
          // offsets relative to this buffer. For two labels at the start of the body, offsets 0
          // and 2 become 1 and 3.
          std::vector<uint8_t> labels;
          const size_t firstPatch = pendingPatches_.size();
          int n = 0;
          while (More()) Label(Next("label"), labels), ++n;
          if (n > 255) throw LineError("at most 255 labels in a switch");
          // The labels follow the count byte.
          for (size_t i = firstPatch; i < pendingPatches_.size(); ++i) pendingPatches_[i].codeOffset += out.size() + 1;
          out.push_back(static_cast<uint8_t>(n));
          out.insert(out.end(), labels.begin(), labels.end());
          break;
        }
        case 'X': Expression(out); break;
        case 'C': Chain(out); break;
        case 'K': Mask(out); break;
        case 'N':
        case 'P': {
          // Built separately since the count precedes the texts. The count cannot outgrow its word
          // in an accepted command: each text takes at least one byte, and Line refuses lengths
          // past 32767.
          std::vector<uint8_t> texts;
          int n = 0;
          while (More()) {
            const Token& t = Next("text");
            if (k == 'N') Terminated(t, 13, false, "text", texts);
            else Terminated(t, 1u << 20, false, "text", texts);
            ++n;
          }
          AppendU16(out, static_cast<uint32_t>(n));
          out.insert(out.end(), texts.begin(), texts.end());
          break;
        }
        case 'Y': Stream(out, true); break;
        case 'Z': Stream(out, false); break;
        case 'D': {
          const uint8_t sub = static_cast<uint8_t>(Integer(Next("sub-command"), 0, 255, "sub-command"));
          out.push_back(sub);
          // The sub-command picks a nested form; without one, the rest of the line is taken as raw
          // items.
          const char* form = SaveDataForm(sub);
          if (form) Operands(form, out);
          else RawItems(out);
          break;
        }
        default: throw LineError("internal: unknown operand kind");
      }
    }
  }

  const AsmOptions& options_;
  AsmResult& result_;
  // Source line being assembled, used for warnings and stored with each label use for later
  // errors.
  int line_ = 0;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
  std::vector<uint8_t> code_;
  // Label name to index; the index selects the entry in offsets_, which stays empty until the
  // label is defined.
  std::map<std::string, uint16_t> index_;
  std::vector<std::optional<uint32_t>> offsets_;
  // Uses by name with absolute offsets, resolved in Finish.
  std::vector<LabelPatch> patches_;
  std::vector<LabelPatch> pendingPatches_;  // offsets inside the body being built
  std::vector<std::pair<size_t, int>> rawLabelUses_;
};

}  // namespace

// Names ignore case, and a number from 0 to 65535 is accepted too. On failure `kind` is left
// unchanged.
bool ParseKind(const std::string& text, uint16_t& kind) {
  const std::string t = Lower(text);
  if (t == "complement" || t == "not") kind = 0x97D1;
  else if (t == "rotate") kind = 0x9597;
  else if (t == "xor") kind = 0x89CE;
  else if (t == "debug") kind = 0x8DF7;
  else if (auto n = ParseNumber(text); n && *n >= 0 && *n <= 0xFFFF) kind = static_cast<uint16_t>(*n);
  else return false;
  return true;
}

std::string KindName(uint16_t kind) {
  switch (kind) {
    case 0x97D1: return "complement";
    case 0x9597: return "rotate";
    case 0x89CE: return "xor";
    case 0x8DF7: return "debug";
    default: return "unknown";
  }
}

AsmResult Assemble(const std::string& source, const AsmOptions& options) {
  AsmResult result;
  Assembler as(options, result);
  size_t start = 0;
  int lineNo = 0;
  // The <= lets a last line without a newline through; after a final newline it adds one empty
  // line, which does nothing.
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++lineNo;
    try {
      as.Line(line, lineNo);
    } catch (const LineError& e) {
      as.Error(lineNo, e.what());
    }
    start = end + 1;
  }
  as.Finish();
  // Offsets and indexes may be incomplete after an error, so no file is built.
  if (!result.errors.empty()) return result;

  const std::vector<uint8_t> code = as.Code();
  const std::vector<uint32_t> labels = as.LabelOffsets();
  std::vector<uint8_t>& file = result.file;
  // Position of the code in the file: eight header bytes plus four per label, so three labels give
  // 20.
  AppendU32(file, static_cast<uint32_t>(8 + 4 * labels.size()));
  // The kind is stored high byte first.
  file.push_back(static_cast<uint8_t>(options.kind >> 8));
  file.push_back(static_cast<uint8_t>(options.kind));
  file.push_back(options.key);
  file.push_back(0);
  for (uint32_t o : labels) AppendU32(file, o);
  file.insert(file.end(), code.begin(), code.end());
  // Starts at 8 because the header stays plain, so a loader can read the kind and key before
  // decoding. The label table and the code are both encoded.
  for (size_t i = 8; i < file.size(); ++i) {
    uint8_t& b = file[i];
    switch (options.kind) {
      case 0x97D1: b = static_cast<uint8_t>(~b); break;
      // Rotates left by two bits, so C1 becomes 07; the cast drops the bits that the shift pushed
      // above the byte.
      case 0x9597: b = static_cast<uint8_t>(b << 2 | b >> 6); break;
      case 0x89CE: b ^= options.key; break;
      default: break;
    }
  }
  // A negative value means no cut, and a size beyond the file does not extend it. Bytes are
  // encoded one by one, so cutting afterwards leaves the kept ones as they were.
  if (options.truncateTo >= 0 && static_cast<size_t>(options.truncateTo) < file.size())
    file.resize(static_cast<size_t>(options.truncateTo));
  result.ok = true;
  return result;
}

}  // namespace tool::scn
