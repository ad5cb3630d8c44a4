// Byte-range helpers and the character walk of text code. Text runs with the multibyte code
// page switched to 1252, where every character is one byte.
#pragma once
#include <cstddef>

void CopyBytes(void* destination, const void* source, size_t n);
void ZeroBytes(void* destination, size_t n);

// Switches the code page to 1252 once, remembering the one before.
void SwitchToCodePage1252();
// Puts the remembered code page back once; does nothing when not switched.
void RestoreCodePage();
// 1 or 2: the byte length of the character at `text` (switches to 1252 first, so always 1
// unless a double-byte code page is current and the pair is a lead and a trail byte).
int GetCharByteLength(const unsigned char* text);
int CharByteLengthAt(const unsigned char* text);

// The code page in force (1252 while switched; the process's own otherwise).
int CurrentCodePage();
// Sets the process's own code page (932, 949, 950, 936 are double-byte; others single-byte).
void SetProcessCodePage(int codePage);
