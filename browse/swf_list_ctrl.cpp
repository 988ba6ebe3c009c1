#include "browse/swf_list_ctrl.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>

#include <algorithm>

#include "browse/swf_folder.h"
#include "i18n/lang_string.h"

namespace marlin {
namespace {

constexpr int kNameTitleId = 32835;  // then FPS, Frame, Size

}  // namespace

CSwfListCtrl::CSwfListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxListCtrl(parent, id, pos, size, wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_THEME) {
    // The built-in columns until the language's titles are applied.
    AppendColumn("Name", wxLIST_FORMAT_LEFT, 128);
    AppendColumn("Frame", wxLIST_FORMAT_LEFT, 64);
    AppendColumn("FPS", wxLIST_FORMAT_LEFT, 64);
    AppendColumn("Size", wxLIST_FORMAT_LEFT, 128);

    auto* images = new wxImageList(16, 16, true, 1);
    wxBitmap icon = wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxSize(16, 16));
    images->Add(icon.IsOk() ? icon : wxBitmap(16, 16));
    AssignImageList(images, wxIMAGE_LIST_SMALL);

    ClickTarget()->Bind(wxEVT_LEFT_UP, &CSwfListCtrl::OnLeftUp, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        FitColumns();
    });
}

wxWindow* CSwfListCtrl::ClickTarget() {
#ifdef __WXMSW__
    return this;  // the native list takes its own clicks
#else
    // The generic list takes its clicks in an inner window, whose class is
    // private: find the child that is that window.
    for (wxWindow* child : GetChildren())
        if (static_cast<void*>(child) == static_cast<void*>(m_mainWin))
            return child;
    return this;
#endif
}

void CSwfListCtrl::ApplyColumnTitles() {
    const int widths[4] = {128, 42, 64, 64};
    for (int column = 0; column < 4; ++column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        item.SetText(wxString::FromUTF8(LoadLangString(kNameTitleId + column)));
        SetColumn(column, item);
        SetColumnWidth(column, widths[column]);
    }
    FitColumns();
}

void CSwfListCtrl::FillList(const std::string& folder) {
    DeleteAllItems();
    fileNames_.clear();
    for (SwfRow& row : ReadSwfRows(folder)) {
        const long index = InsertItem(0, wxString::FromUTF8(row.name), 0);
        if (index < 0)
            continue;
        SetItemData(index, static_cast<long>(fileNames_.size()));
        fileNames_.push_back(std::move(row.fileName));
        SetItem(index, 1, wxString::Format("%d", row.info.fps));
        SetItem(index, 2, wxString::Format("%d", row.info.frames));
        SetItem(index, 3, wxString::FromUTF8(FormatStageSize(row.info.size)));
    }
    FitColumns();
}

void CSwfListCtrl::FitColumns() {
    // The titles' widths were chosen for a smaller face than GTK's: the
    // three number columns are as wide as their title and values need, and
    // the name takes the rest of the list's width, so that every column
    // shows without scrolling.
    constexpr int kMargin = 16;
    auto needed = [this](int column) {
        wxListItem title;
        title.SetMask(wxLIST_MASK_TEXT);
        GetColumn(column, title);
        int width = GetTextExtent(title.GetText()).x;
        for (long row = 0; row < GetItemCount(); ++row) {
            width = std::max(width, GetTextExtent(GetItemText(row, column)).x);
        }
        return width + kMargin;
    };
    int numbers = 0;
    for (int column = 1; column < 4; ++column) {
        const int width = needed(column);
        SetColumnWidth(column, width);
        numbers += width;
    }
    // At least wide enough for its title; a long file name may be cut.
    wxListItem title;
    title.SetMask(wxLIST_MASK_TEXT);
    GetColumn(0, title);
    SetColumnWidth(
        0, std::max(GetTextExtent(title.GetText()).x + kMargin, GetClientSize().x - numbers));
}

std::string CSwfListCtrl::FileNameOf(long row) const {
    if (row < 0 || row >= GetItemCount())
        return {};
    const auto index = static_cast<std::size_t>(GetItemData(row));
    return index < fileNames_.size() ? fileNames_[index] : std::string();
}

void CSwfListCtrl::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    int flags = 0;
    const long row = HitTest(event.GetPosition(), flags);
    if (onClick_)
        onClick_(row);
}

}  // namespace marlin
