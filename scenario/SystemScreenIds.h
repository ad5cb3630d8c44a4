// The system screens' ids, the confirmation screen's questions and its answer callback: what
// the scenario commands name when they open a screen.
#pragma once
#include <cstdint>

// The screens by id: the index of their slot and their order of creation.
namespace system_screen {
constexpr int kOptions = 0;
constexpr int kSave = 1;
constexpr int kLoad = 2;
constexpr int kConfirm = 3;
constexpr int kSystemMenu = 4;
constexpr int kBacklog = 5;
constexpr int kTitle = 6;
constexpr int kSlotCount = 8;  // slot 7 stays empty
}  // namespace system_screen

// The question of the confirmation screen (its mode word).
namespace confirm_kind {
constexpr int32_t kQuit = 0;
constexpr int32_t kQuitOnClose = 1;  // the window is being closed
constexpr int32_t kReturnToTitle = 2;
constexpr int32_t kQuickSaveNotice = 3;  // no buttons; answers yes by itself after 2 s
constexpr int32_t kQuickLoad = 4;
}  // namespace confirm_kind

// The answer of the confirmation screen (1 yes, 0 no) and the caller's value, once the screen
// has closed. The value is pointer-sized, so that a caller can hand itself in.
using ConfirmCallback = int32_t (*)(int32_t result, uintptr_t userValue);
