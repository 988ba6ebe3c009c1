#pragma once
// The key codes movies know (those of Key.getCode: the codes of the
// Windows virtual keys) for the keys the window reports.
namespace marlin {

// 0 when a movie has no code for the key.
int MovieKeyCode(int wxKeyCode);

}  // namespace marlin
