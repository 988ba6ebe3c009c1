// The picture combo box keeps each item's own picture and caption through
// insertions, and draws nothing while nothing is selected.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <string>

#include "convert/picture_combo_box.h"
#include "convert/skin_bitmap.h"

namespace marlin {
namespace {

// Non-white pixels of a drawn item.
int InkIn(const wxBitmap& bitmap) {
    // Counts pixels where any channel differs from 255. Items are drawn on a white canvas, so zero
    // means nothing was drawn.
    wxImage image = bitmap.ConvertToImage();
    int ink = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            ink += image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 ||
                   image.GetBlue(x, y) != 255;
        }
    }
    return ink;
}

// The 20-pixel canvas height matches ItemHeight. The bitmap is deselected from the memory DC
// before it is returned, as wxWidgets requires before a bitmap drawn through a DC is used
// elsewhere.
wxBitmap DrawItem(const CPictureComboBox& box, int position) {
    wxBitmap canvas(200, 20);
    wxMemoryDC dc(canvas);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetTextForeground(*wxBLACK);
    box.DrawItemContent(dc, wxRect(0, 0, 200, 20), position, false);
    dc.SelectObject(wxNullBitmap);
    return canvas;
}

TEST(PictureComboBoxTest, InsertedItemsKeepTheirOwnPicturesAndCaptions) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "combo");
    auto* box = new CPictureComboBox(frame, 1021);
    ASSERT_EQ(box->AddItem(174, "added"), 0);
    EXPECT_EQ(box->ItemHeight(), 20);
    // Inserting at position i each time pushes "added" one place further back. After nine
    // insertions, "inserted i" sits at position i and "added" at position 9.
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(box->InsertItem(i, 165 + i, "inserted " + std::to_string(i)), i);
    }
    ASSERT_EQ(box->GetCount(), 10u);
    for (int position = 0; position < 10; ++position) {
        std::string caption = position < 9 ? "inserted " + std::to_string(position) : "added";
        int picture = position < 9 ? 165 + position : 174;
        EXPECT_EQ(std::string(box->GetString(position).utf8_str()), caption);
        // EntryAt maps a list position to the table entry that holds that item's caption and
        // picture id. The test expects each item to keep its own picture after shifting.
        int entry = box->EntryAt(position);
        EXPECT_EQ(box->CaptionOfEntry(entry), caption);
        EXPECT_EQ(box->PictureIdOfEntry(entry), picture);
    }

    // Nothing selected: no item draws anything.
    EXPECT_EQ(InkIn(DrawItem(*box, 3)), 0);
    box->SetCurSel(3);
    wxBitmap drawn = DrawItem(*box, 3);
    EXPECT_GT(InkIn(drawn), 0);
    // The picture sits at x 3, centred: (3, 2) onward is the item's own picture.
    wxImage shown = drawn.ConvertToImage();
    // Position 3 was inserted with picture 165 + 3, which is 168.
    wxImage own = LoadSkinBitmap(168).ConvertToImage();
    int same = 0;
    int opaque = 0;
    for (int y = 0; y < own.GetHeight(); ++y) {
        for (int x = 0; x < own.GetWidth(); ++x) {
            // Pixels of the picture that are not fully opaque are skipped, because the white
            // background blends into them.
            if (own.HasAlpha() && own.GetAlpha(x, y) != 255) {
                continue;
            }
            ++opaque;
            same += shown.GetRed(3 + x, 2 + y) == own.GetRed(x, y) &&
                    shown.GetGreen(3 + x, 2 + y) == own.GetGreen(x, y) &&
                    shown.GetBlue(3 + x, 2 + y) == own.GetBlue(x, y);
        }
    }
    // At least some opaque pixels are required, so an empty or fully transparent picture can't
    // pass the comparison.
    EXPECT_GT(opaque, 20);
    EXPECT_EQ(same, opaque);

    // Per these checks, SelectString ignores case and an unknown caption leaves selection 0.
    // DeleteString also ignores case, and the later entries move up by one.
    box->SelectString("INSERTED 5");
    EXPECT_EQ(box->GetSelection(), 5);
    box->SelectString("no such caption");
    EXPECT_EQ(box->GetSelection(), 0);
    box->DeleteString("Inserted 0");
    EXPECT_EQ(box->CaptionOfEntry(box->EntryAt(0)), "inserted 1");
    EXPECT_EQ(box->CaptionOfEntry(box->EntryAt(8)), "added");
    frame->Destroy();
}

// Each of the 64 captions is given 70 characters and stored as 63. Once the table is full, both
// AddItem and InsertItem return -1, and the count stays at 64.
TEST(PictureComboBoxTest, TablesHoldSixtyFourItemsOfSixtyThreeCharacters) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "combo");
    auto* box = new CPictureComboBox(frame, 1021);
    for (int i = 0; i < CPictureComboBox::kCapacity; ++i) {
        ASSERT_EQ(box->AddItem(170, std::string(70, 'c')), i);
    }
    EXPECT_EQ(box->AddItem(170, "one too many"), -1);
    EXPECT_EQ(box->InsertItem(0, 170, "one too many"), -1);
    EXPECT_EQ(box->GetCount(), 64u);
    EXPECT_EQ(box->CaptionOfEntry(0), std::string(63, 'c'));
    frame->Destroy();
}

}  // namespace
}  // namespace marlin
