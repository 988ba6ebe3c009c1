#pragma once
// wxWidgets refuses menu item ids of 0x7FFF and above, yet the program's
// menu commands run from 32771 to 32780 and language packs name menu items
// by those numbers. A menu therefore carries such a command under a shifted
// id; packs and command handlers keep speaking of the command id, and
// TranslateMenu converts back before it looks an item up.
namespace marlin {

constexpr int kMenuIdLimit = 0x7FFF;
constexpr int kMenuCommandIdShift = 0x4000;

// The wx item id for a command id (unchanged below the limit).
constexpr int WxMenuIdFromCommand(int commandId) {
    return commandId >= kMenuIdLimit ? commandId - kMenuCommandIdShift : commandId;
}

// The command id of a wx item id made by WxMenuIdFromCommand.
constexpr int CommandFromWxMenuId(int itemId) {
    return itemId >= kMenuIdLimit - kMenuCommandIdShift && itemId < kMenuIdLimit
               ? itemId + kMenuCommandIdShift
               : itemId;
}

static_assert(WxMenuIdFromCommand(32771) < kMenuIdLimit);
static_assert(CommandFromWxMenuId(WxMenuIdFromCommand(32780)) == 32780);
static_assert(CommandFromWxMenuId(WxMenuIdFromCommand(9900)) == 9900);
static_assert(CommandFromWxMenuId(WxMenuIdFromCommand(10020)) == 10020);

}  // namespace marlin
