// Modal message boxes with the classic button sets and answers.
#pragma once
#include <string>

namespace plat {

namespace mb {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned YesNo = 0x4;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned IconStop = 0x10;
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconExclamation = 0x30;
constexpr unsigned IconInformation = 0x40;
constexpr unsigned DefButton2 = 0x100;
constexpr unsigned ButtonMask = 0xF;
// Ours: the first button (Yes, OK) is the answer that changes nothing, as "continue" is.
constexpr unsigned SafeFirst = 0x10000;
}  // namespace mb

// Answers.
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdYes = 6;
constexpr int IdNo = 7;

class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  // Shows the box and returns the button chosen (IdOk, IdYes, ...).
  virtual int Show(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

// The answer a box gives when nobody can click it: its default button.
int DefaultAnswer(unsigned flags);
// The answer of a box that cannot be shown (or is closed without a button): the choice that
// changes nothing, Cancel, No, or the first button of a box that says it is that one.
int SafeAnswer(unsigned flags);
// The text as a box shows it: carriage returns dropped, lines end in "\n".
std::string BoxText(const std::string& text);

}  // namespace plat
