/*
 * Walks a shown window tree and, for each kind of control that carries text, compares the pixels
 * its text needs with the room the control gives it, collecting one readable line per failure.
 * CutTextsBelow makes a Finder and calls Visit, which recurses through shown children. Check picks
 * the rule by control type, Fits and AtLeastBestSize measure, and Report appends to the shared cut
 * list. For entry fields the room is asked of GTK itself through functions looked up with dlsym.
 * When no handle or function is found, that field goes unchecked. Recognised controls lying
 * outside their parent's client area are reported too.
 */
#include "tests/app/text_fit.h"

#include <dlfcn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/odcombo.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <optional>
#include <sstream>

#include "convert/picture_combo_box.h"
#include "convert/skin_bitmap.h"

namespace marlin::test {
namespace {

// The width GTK gives an entry (a text field, or the edit part of a combo
// box) for its text, inside its padding. The functions are looked up in the
// running process, where wxWidgets has loaded GTK.
std::optional<int> EntryTextRoom(const wxWindow& field, bool insideBin) {
    // Four ints in the order gtk_entry_get_text_area fills them.
    struct Rect {
        int x, y, width, height;
    };
    using BinChild = void* (*)(void*);
    using TextArea = void (*)(void*, Rect*);
    // Looked up once per process. The static keeps the result, a null one included, when GTK is
    // absent.
    static const auto binChild =
        reinterpret_cast<BinChild>(::dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
    static const auto textArea =
        reinterpret_cast<TextArea>(::dlsym(RTLD_DEFAULT, "gtk_entry_get_text_area"));
    void* widget = field.GetHandle();
    if (widget == nullptr || binChild == nullptr || textArea == nullptr) {
        return std::nullopt;
    }
    // A wxComboBox's handle is a bin container, so the text area is asked of its child entry.
    if (insideBin) {
        widget = binChild(widget);
    }
    if (widget == nullptr) {
        return std::nullopt;
    }
    Rect area{};
    textArea(widget, &area);
    // Only the width is used. The area lies inside the entry's padding, so it is the room the text
    // really has.
    return area.width;
}

// How far GTK has scrolled an entry's text to the left.
int ScrollOffset(const wxWindow& field) {
    using ObjectGet = void (*)(void*, const char*, ...);
    // g_object_get is variadic: a property name, a pointer for its value, then a null that ends
    // the list.
    static const auto get = reinterpret_cast<ObjectGet>(::dlsym(RTLD_DEFAULT, "g_object_get"));
    int offset = 0;
    if (get != nullptr && field.GetHandle() != nullptr) {
        get(field.GetHandle(), "scroll-offset", &offset, nullptr);
    }
    // Stays 0 when GTK cannot be reached, which reads as "not scrolled".
    return offset;
}

// Gathers the report lines for one walk. Its cut list is what CutTextsBelow returns.
class Finder {
  public:
    void Visit(const wxWindow& window) {
        // A hidden window is skipped together with its whole subtree.
        if (!window.IsShownOnScreen()) {
            return;
        }
        // Inside its parent: a control pushed out of its panel is cut too.
        if (const wxWindow* parent = window.GetParent();
            Check(window) && parent != nullptr && !window.IsTopLevel() &&
            !wxRect(parent->GetClientSize()).Contains(window.GetRect())) {
            // Check is the first operand, so it runs for every shown window. Only windows it
            // recognises that are not top-level are then tested against the parent's client
            // rectangle, which is in the same coordinates as GetRect.
            std::ostringstream line;
            line << wxString(window.GetClassInfo()->GetClassName()).utf8_str() << " "
                 << window.GetId() << " \"" << window.GetLabel().utf8_str()
                 << "\" lies outside its parent";
            cut.push_back(line.str());
        }
        // Depth first: a parent's lines come before its children's.
        for (const wxWindow* child : window.GetChildren()) {
            Visit(*child);
        }
    }
    std::vector<std::string> cut;

  private:
    // Class name, window id, the quoted text, then the needed and available pixels.
    void Report(const wxWindow& w, const wxString& text, int needed, int room) {
        std::ostringstream line;
        line << wxString(w.GetClassInfo()->GetClassName()).utf8_str() << " " << w.GetId() << " \""
             << text.utf8_str() << "\" needs " << needed << " px, has " << room;
        cut.push_back(line.str());
    }
    void Fits(const wxWindow& w, const wxString& text, int extra, int room) {
        // extra is what the control draws beside the text, added to the text's own width.
        const int needed = w.GetTextExtent(text).x + extra;
        if (needed > room) {
            Report(w, text, needed, room);
        }
    }
    // These controls size themselves to their text, so being below the best size in either
    // direction counts as cut. The line gives widths even when only the height is short.
    void AtLeastBestSize(const wxWindow& w, const wxString& text) {
        const wxSize best = w.GetBestSize();
        const wxSize size = w.GetSize();
        if (size.x < best.x || size.y < best.y) {
            Report(w, text, best.x, size.x);
        }
    }

    // False for windows that carry no text of their own.
    bool Check(const wxWindow& w) {
        if (auto* picture = dynamic_cast<const CPictureComboBox*>(&w)) {
            // Picture at 3, caption 6 pixels after it (see DrawItemContent).
            const int room = picture->GetTextRect().width;
            for (unsigned i = 0; i < picture->GetCount(); ++i) {
                // A negative entry index means the slot has no entry, so it is skipped.
                const int entry = picture->EntryAt(static_cast<int>(i));
                if (entry < 0) {
                    continue;
                }
                // The caption needs the picture's width plus 6, or just 6 if the bitmap fails to
                // load. For example, a 16-pixel picture and a 50-pixel caption need 72 pixels of
                // text rect.
                const wxBitmap image = LoadSkinBitmap(picture->PictureIdOfEntry(entry));
                Fits(w, wxString::FromUTF8(picture->CaptionOfEntry(entry)),
                     (image.IsOk() ? image.GetWidth() : 0) + 6, room);
            }
        } else if (auto* drawn = dynamic_cast<const wxOwnerDrawnComboBox*>(&w)) {
            // The owner-drawn combo's edit field is its own text control, so no bin child is
            // looked up.
            const std::optional<int> room = EntryTextRoom(*drawn->GetTextCtrl(), false);
            // Without GTK's measure nothing is checked and nothing is reported.
            if (room) {
                Fits(w, drawn->GetValue(), 0, *room);
                for (unsigned i = 0; i < drawn->GetCount(); ++i) {
                    Fits(w, drawn->GetString(i), 0, *room);
                }
            }
        } else if (auto* combo = dynamic_cast<const wxComboBox*>(&w)) {
            const std::optional<int> room = EntryTextRoom(w, true);
            if (room) {
                Fits(w, combo->GetValue(), 0, *room);
                for (unsigned i = 0; i < combo->GetCount(); ++i) {
                    Fits(w, combo->GetString(i), 0, *room);
                }
            }
        } else if (auto* text = dynamic_cast<const wxTextCtrl*>(&w)) {
            const std::optional<int> room = EntryTextRoom(w, false);
            const wxString value = text->GetValue();
            // Only a value wider than its field is examined further.
            if (room && w.GetTextExtent(value).x > *room) {
                // A path longer than any field: its end, the folder's own
                // name, must be what the field shows.
                const wxString name = value.AfterLast('/');
                Fits(w, name, 0, *room);
                // For example, a 500-pixel value in a 300-pixel area has 200 pixels hidden. A
                // scroll offset under 200 leaves its end out of sight.
                const int hidden = w.GetTextExtent(value).x - *room;
                if (ScrollOffset(w) < hidden) {
                    Report(w, value + " (end not shown)", hidden, ScrollOffset(w));
                }
            }
        } else if (auto* list = dynamic_cast<const wxListCtrl*>(&w)) {
            // Column widths are summed, so a list wider than its client area is reported once as
            // "all columns".
            int total = 0;
            for (int column = 0; column < list->GetColumnCount(); ++column) {
                total += list->GetColumnWidth(column);
            }
            if (total > list->GetClientSize().x) {
                Report(w, "all columns", total, list->GetClientSize().x);
            }
            for (int column = 0; column < list->GetColumnCount(); ++column) {
                wxListItem heading;
                heading.SetMask(wxLIST_MASK_TEXT);
                list->GetColumn(column, heading);
                const int room = list->GetColumnWidth(column);
                // The heading and each row's text in this column, each with 8 extra pixels, are
                // set against the column's width.
                Fits(w, heading.GetText(), 8, room);
                for (long row = 0; row < list->GetItemCount(); ++row) {
                    Fits(w, list->GetItemText(row, column), 8, room);
                }
            }
        } else if (dynamic_cast<const wxStaticBox*>(&w)) {
            // The whole box width must hold the label plus 16 pixels.
            Fits(w, w.GetLabel(), 16, w.GetSize().x);
        } else if (auto* choice = dynamic_cast<const wxChoice*>(&w)) {
            // The shown entry, beside GTK's arrow and padding.
            Fits(w, choice->GetStringSelection(), 48, w.GetSize().x);
        } else if (dynamic_cast<const wxStaticText*>(&w) || dynamic_cast<const wxCheckBox*>(&w) ||
                   dynamic_cast<const wxButton*>(&w)) {
            AtLeastBestSize(w, w.GetLabel());
        } else {
            // An unrecognised window is neither measured nor checked for lying inside its parent.
            return false;
        }
        return true;
    }
};

}  // namespace

// The root itself is checked as well as everything shown below it.
std::vector<std::string> CutTextsBelow(const wxWindow& root) {
    Finder finder;
    finder.Visit(root);
    return finder.cut;
}

}  // namespace marlin::test
