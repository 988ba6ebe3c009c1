#pragma once
// A drop-down list whose items each show a small picture followed by a
// caption. The control keeps its own tables of pictures and captions (64
// items, captions of at most 63 characters) and a map from list position to
// table entry, and draws every item from them.
#include <wx/bitmap.h>
#include <wx/odcombo.h>

#include <string>
#include <vector>

namespace marlin {

class CPictureComboBox : public wxOwnerDrawnComboBox {
  public:
    static constexpr int kCapacity = 64;
    static constexpr std::size_t kMaxCaptionChars = 63;

    CPictureComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    // Appends an item with the skin picture `bitmapId`; makes every item 20
    // pixels high. Returns its position, -1 when the tables are full.
    int AddItem(int bitmapId, const std::string& caption);
    // Inserts an item at `position`; later items keep their pictures.
    int InsertItem(int position, int bitmapId, const std::string& caption);
    void SetCurSel(int position);
    // Selects the item whose caption matches ignoring case; else position 0.
    void SelectString(const std::string& caption);
    void DeleteItem(int position);
    void DeleteString(const std::string& caption);

    // Draws the picture and caption of `item` into `rect` (nothing when the
    // list has no selection or no items).
    void DrawItemContent(wxDC& dc, const wxRect& rect, int item, bool selected) const;

    // The table entry shown at a list position, -1 when there is none.
    int EntryAt(int position) const;
    int PictureIdOfEntry(int entry) const { return pictureIds_[static_cast<std::size_t>(entry)]; }
    const std::string& CaptionOfEntry(int entry) const {
        return captions_[static_cast<std::size_t>(entry)];
    }
    int ItemHeight() const { return itemHeight_; }

  protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

  private:
    int AddEntry(int bitmapId, const std::string& caption);

    std::vector<wxBitmap> pictures_;
    std::vector<int> pictureIds_;
    std::vector<std::string> captions_;
    std::vector<int> positionMap_;
    int pictureHeight_;
    int itemHeight_;
};

}  // namespace marlin
