/*
 * Rewrites the texts of live windows from the active language pack. Dialogs are handled by walking
 * their child controls with a section named after the template; menus and menu bars by command id
 * in section "MENU". TranslateOnApplyLanguage binds a handler that reruns TranslateDialog whenever
 * WM_APPLY_LANGUAGE reaches the panel, and ApplyLanguageToDescendants sends that message down a
 * window tree, so a language switch retranslates every bound panel.
 */
#include "i18n/translate_window.h"

#include <string>

#include <wx/menu.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "i18n/lang_string.h"
#include "i18n/menu_command_id.h"
#include "res/message_event.h"
#include "res/messages.h"

namespace marlin {
namespace {

// Template 144, for instance, reads section "DIALOG_IDD_144".
std::string DialogSection(int templateId) {
    return "DIALOG_IDD_" + std::to_string(templateId);
}

void SetControlText(wxWindow* control, const wxString& text) {
    // Edit fields and combo boxes show their value, not a label.
    if (auto* entry = dynamic_cast<wxTextEntry*>(control)) {
        // ChangeValue, unlike SetValue, emits no text-change event, so a translation is not taken
        // for an edit.
        entry->ChangeValue(text);
    } else {
        control->SetLabel(text);
    }
}

void TranslateDescendants(wxWindow* parent, const std::string& section) {
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel()) {
            continue;
        }
        // Ids the window system hands out by itself are negative; the
        // program's own controls carry their fixed positive ids.
        if (child->GetId() > 0) {
            std::string value = GetLangControlValue(section, std::to_string(child->GetId()));
            if (!value.empty()) {
                SetControlText(child, wxString::FromUTF8(value));
            }
        }
        // Recursion continues below unnamed and auto-id children too, so controls inside panels
        // and group boxes are reached; every level uses the one section.
        TranslateDescendants(child, section);
    }
}

}  // namespace

void TranslateDialog(wxWindow* window, int templateId) {
    if (window == nullptr) {
        return;
    }
    const std::string section = DialogSection(templateId);
    TranslateDescendants(window, section);
    std::string title = GetLangValue(section, "title");
    // Without a "title" key the existing caption stays.
    if (title.empty()) {
        return;
    }
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(window)) {
        frame->SetTitle(wxString::FromUTF8(title));
    } else {
        window->SetLabel(wxString::FromUTF8(title));
    }
}

void TranslateMenu(wxMenu* menu) {
    if (menu == nullptr) {
        return;
    }
    for (size_t pos = 0; pos < menu->GetMenuItemCount(); ++pos) {
        wxMenuItem* item = menu->FindItemByPosition(pos);
        if (item->IsSubMenu()) {
            TranslateMenu(item->GetSubMenu());
            continue;
        }
        // Separators and ids the window system assigned are never looked up.
        if (item->IsSeparator() || item->GetId() <= 0) {
            continue;
        }
        // A shifted item id goes back to its command: 32771 is carried as 16387 and looked up as
        // "32771".
        const int command = CommandFromWxMenuId(item->GetId());
        std::string text = GetLangValue("MENU", std::to_string(command));
        if (text.empty()) {
            continue;
        }
        // The check state is read before relabelling and set again afterwards, so a checked item
        // stays checked.
        const bool checked = item->IsCheckable() && item->IsChecked();
        item->SetItemLabel(wxString::FromUTF8(text));
        if (checked) {
            item->Check(true);
        }
    }
}

void TranslateMenu(wxMenuBar* menuBar) {
    if (menuBar == nullptr) {
        return;
    }
    for (size_t pos = 0; pos < menuBar->GetMenuCount(); ++pos) {
        // Position 0 reads key "item_1".
        std::string title = GetLangValue("MENU", "item_" + std::to_string(pos + 1));
        if (!title.empty()) {
            menuBar->SetMenuLabel(pos, wxString::FromUTF8(title));
        }
        TranslateMenu(menuBar->GetMenu(pos));
    }
}

void TranslateOnApplyLanguage(wxWindow* panel, int templateId) {
    panel->Bind(EVT_MARLIN_MESSAGE, [panel, templateId](MarlinMessageEvent& event) {
        // The panel's own handlers of private messages see every message too.
        event.Skip();
        if (event.Message() == WM_APPLY_LANGUAGE) {
            TranslateDialog(panel, templateId);
            panel->Layout();  // texts of another length
            panel->Refresh();
        }
    });
}

void ApplyLanguageToDescendants(wxWindow* root) {
    SendToDescendants(root, WM_APPLY_LANGUAGE);
}

}  // namespace marlin
