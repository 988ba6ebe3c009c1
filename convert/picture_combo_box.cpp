/*
 * Keeps three parallel tables of pictures, picture ids and captions that only grow, plus
 * positionMap_, which maps each list position to its table entry. AddItem and InsertItem first add
 * a table entry through AddEntry and then place the caption in the wx list, keeping positionMap_
 * in step with the list. DeleteItem removes the list item and its map slot but leaves the table
 * entry. The owner-drawn callbacks draw each position by looking up its entry, so the map must
 * change with every list change.
 */
#include "convert/picture_combo_box.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include "convert/skin_bitmap.h"

namespace marlin {
namespace {

constexpr int kAddedItemHeight = 20;

// At most 63 characters, never cut inside a UTF-8 sequence.
std::string LimitCaption(const std::string& caption) {
    // Counts character starts, meaning bytes not of the form 10xxxxxx, and cuts just before the
    // 64th start. For example, 70 ASCII bytes become 63, and a two-byte letter in 64th place is
    // dropped whole.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if ((static_cast<unsigned char>(caption[i]) & 0xC0) != 0x80) {
            if (chars == CPictureComboBox::kMaxCaptionChars) {
                return caption.substr(0, i);
            }
            ++chars;
        }
    }
    return caption;
}

}  // namespace

CPictureComboBox::CPictureComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, pos, size, 0, nullptr, wxCB_READONLY),
      pictureHeight_(wxSystemSettings::GetMetric(wxSYS_ICON_X)) {
    if (pictureHeight_ <= 0) {
        pictureHeight_ = 32;  // the icon size the desktop does not report
    }
    // For example, a 32-pixel icon gives 34-pixel items, until the first AddItem replaces this
    // with 20.
    itemHeight_ = pictureHeight_ + 2;
}

int CPictureComboBox::AddEntry(int bitmapId, const std::string& caption) {
    // Entries are never removed, so the 64 counts every item ever added, deleted ones included.
    if (static_cast<int>(captions_.size()) >= kCapacity) {
        return -1;
    }
    pictures_.push_back(LoadSkinBitmap(bitmapId));
    pictureIds_.push_back(bitmapId);
    captions_.push_back(LimitCaption(caption));
    return static_cast<int>(captions_.size()) - 1;
}

int CPictureComboBox::AddItem(int bitmapId, const std::string& caption) {
    // This is set before the capacity check, so it applies even when the add fails.
    itemHeight_ = kAddedItemHeight;
    int entry = AddEntry(bitmapId, caption);
    if (entry < 0) {
        return -1;
    }
    int position = Append(wxString::FromUTF8(captions_.back()));
    // Grows the map to cover the new last position. Any gap is filled with -1, which EntryAt and
    // the drawing treat as no entry.
    positionMap_.resize(static_cast<std::size_t>(position) + 1, -1);
    positionMap_[static_cast<std::size_t>(position)] = entry;
    return position;
}

int CPictureComboBox::InsertItem(int position, int bitmapId, const std::string& caption) {
    if (position < 0 || position > static_cast<int>(GetCount())) {
        return -1;
    }
    int entry = AddEntry(bitmapId, caption);
    if (entry < 0) {
        return -1;
    }
    int at = Insert(wxString::FromUTF8(captions_.back()), static_cast<unsigned>(position));
    // Uses the position wx reports, so the map lines up with the list's actual order.
    positionMap_.insert(positionMap_.begin() + at, entry);
    return at;
}

void CPictureComboBox::SetCurSel(int position) {
    SetSelection(position);
}

void CPictureComboBox::SelectString(const std::string& caption) {
    // With no match and an empty list, the selection is left unchanged.
    int found = FindString(wxString::FromUTF8(caption), false);
    if (found != wxNOT_FOUND) {
        SetSelection(found);
    } else if (GetCount() > 0) {
        SetSelection(0);
    }
}

void CPictureComboBox::DeleteItem(int position) {
    if (position < 0 || position >= static_cast<int>(GetCount())) {
        return;
    }
    Delete(static_cast<unsigned>(position));
    // Later positions move down by one, as in the list; the table entry itself stays.
    positionMap_.erase(positionMap_.begin() + position);
}

void CPictureComboBox::DeleteString(const std::string& caption) {
    int found = FindString(wxString::FromUTF8(caption), false);
    if (found != wxNOT_FOUND) {
        DeleteItem(found);
    }
}

int CPictureComboBox::EntryAt(int position) const {
    if (position < 0 || position >= static_cast<int>(positionMap_.size())) {
        return -1;
    }
    return positionMap_[static_cast<std::size_t>(position)];
}

wxCoord CPictureComboBox::OnMeasureItem(size_t) const {
    return itemHeight_;
}

void CPictureComboBox::OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const {
    if (!IsEnabled()) {
        return;  // a disabled list is drawn without a fill
    }
    bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    wxColour fill =
        wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW);
    dc.SetBrush(wxBrush(fill));
    dc.SetPen(wxPen(fill));
    dc.DrawRectangle(rect);
}

void CPictureComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    // A disabled item is drawn as unselected after a grey brush and pen are set.
    if (!IsEnabled()) {
        dc.SetBrush(wxBrush(wxColour(0xC0, 0xC0, 0xC0)));
        dc.SetPen(wxPen(wxColour(0xC0, 0xC0, 0xC0)));
        DrawItemContent(dc, rect, item, false);
        return;
    }
    bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                              : wxSYS_COLOUR_WINDOWTEXT));
    DrawItemContent(dc, rect, item, selected);
}

void CPictureComboBox::DrawItemContent(wxDC& dc, const wxRect& rect, int item, bool) const {
    // While nothing is selected, no item is drawn, not even in the drop-down.
    if (GetSelection() == wxNOT_FOUND || GetCount() == 0) {
        return;
    }
    int entry = EntryAt(item);
    if (entry < 0) {
        return;
    }
    const wxBitmap& picture = pictures_[static_cast<std::size_t>(entry)];
    int pictureHeight = picture.IsOk() ? picture.GetHeight() : 0;
    // Centres the picture vertically. For example, a 20-pixel row with a 16-pixel picture gives y
    // = rect.y + 2. A missing picture has height 0, so y is the row's middle.
    int y = rect.y + rect.height / 2 - pictureHeight / 2;
    if (picture.IsOk()) {
        dc.DrawBitmap(picture, rect.x + 3, y, true);
    }
    int pictureWidth = picture.IsOk() ? picture.GetWidth() : 0;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The caption starts 6 pixels past the picture's width (a 3-pixel margin plus a 3-pixel gap),
    // level with the picture's top. A 22-pixel picture puts it at rect.x + 28.
    dc.DrawText(wxString::FromUTF8(captions_[static_cast<std::size_t>(entry)]),
                rect.x + pictureWidth + 6, y);
}

}  // namespace marlin
