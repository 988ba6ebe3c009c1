#pragma once
// Applies the active language pack to windows and menus that already exist.
// Packs address controls by their window ids, which are the numeric control
// ids the windows are built with.
class wxMenu;
class wxMenuBar;
class wxWindow;

namespace marlin {

// Sets the text of every descendant control whose id the pack's section
// "DIALOG_IDD_<templateId>" names (only "\n" is turned into a line break
// there), and the window's caption from its key "title". Controls the pack
// does not name keep their texts. Top-level windows owned by the window are
// not descendants and stay as they are.
void TranslateDialog(wxWindow* window, int templateId);

// Replaces the text of every command item of the menu and its submenus that
// the pack's section "MENU" names by command id (see menu_command_id.h for
// commands above wx's id range); check marks and ids stay.
// Submenu titles of a popup menu keep their texts.
void TranslateMenu(wxMenu* menu);

// As above for each menu of a menu bar; the titles of its top-level menus
// come from the keys "item_1", "item_2", ... of section "MENU".
void TranslateMenu(wxMenuBar* menuBar);

// Makes a panel answer WM_APPLY_LANGUAGE by translating itself with its
// template id and repainting. Other private messages pass on untouched.
void TranslateOnApplyLanguage(wxWindow* panel, int templateId);

// Sends WM_APPLY_LANGUAGE to the window and all its descendants.
void ApplyLanguageToDescendants(wxWindow* root);

}  // namespace marlin
