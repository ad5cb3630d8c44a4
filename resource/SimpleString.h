// A small owner of a heap-allocated, NUL-terminated byte string with an explicit length; the
// archive code builds file and entry names with it.
#pragma once
#include <cstdint>
#include <string>

class CSimpleString {
 public:
  CSimpleString() = default;
  explicit CSimpleString(const char* text) { Assign(text); }
  CSimpleString(const CSimpleString& other) { *this = other; }
  CSimpleString& operator=(const CSimpleString& other);
  virtual ~CSimpleString();

  // Takes `length` bytes (-1: up to the text's NUL). Copies at most `length` bytes and never
  // reads past them, so a fixed field without a NUL is safe; the rest up to `length` is zero.
  // False (holder unchanged) when text is null.
  bool Assign(const char* text, int32_t length = -1);
  // Appends a NUL-terminated text; nothing when text is null.
  void Append(const char* text);
  // First index at or after `start` holding `byte`; -1 when start is not inside the string
  // or the byte does not occur.
  int32_t Find(char byte, int32_t start) const;
  // A new holder with this one's bytes followed by the text; this holder is unchanged.
  CSimpleString Concat(const char* text) const;

  const char* Text() const { return text ? text : ""; }
  uint32_t Length() const { return length; }
  bool Empty() const { return length == 0; }
  std::string Str() const { return text ? std::string(text, length) : std::string(); }

  char* text = nullptr;  // owned, NUL-terminated, or null when empty
  uint32_t length = 0;   // without the terminating NUL
};
