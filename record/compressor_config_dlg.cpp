/*
 * Builds the Config dialog as a two-column grid of labels and choices, one row per option of the
 * table entry, preselected from a decoded state. State reads the choices back by index, so
 * choices_ must stay in the order of info_.options. The info_ reference must outlive the dialog.
 */
#include "record/compressor_config_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "record/compressor_table.h"

namespace marlin {

CCompressorConfigDlg::CCompressorConfigDlg(wxWindow* parent, const CompressorInfo& info,
                                           const std::string& state)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(std::string(info.description))), info_(info) {
    const auto chosen = DecodeCompressorState(info, state);
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    for (const CompressorOption& option : info.options) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(std::string(option.label))),
                  0, wxALIGN_CENTER_VERTICAL);
        auto* choice = new wxChoice(this, wxID_ANY);
        for (std::string_view value : option.values) {
            choice->Append(wxString::FromUTF8(std::string(value)));
        }
        // The first value is the default, which is also what the writer sets before applying a
        // kept state.
        choice->SetSelection(0);
        // Decoding keeps only listed values, so find always lands inside the list. If a name
        // appears twice, the later pair sets the selection.
        for (const auto& [name, value] : chosen) {
            if (name == option.name) {
                const auto at = std::find(option.values.begin(), option.values.end(), value);
                choice->SetSelection(static_cast<int>(at - option.values.begin()));
            }
        }
        grid->Add(choice, 1, wxEXPAND);
        choices_.push_back(choice);
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 10);
    column->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
}

std::string CCompressorConfigDlg::State() const {
    std::vector<std::pair<std::string, std::string>> values;
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        const CompressorOption& option = info_.options[i];
        // GetSelection gives wxNOT_FOUND (-1) when nothing is chosen; clamping to 0 falls back to
        // the default value.
        const int selected = std::max(choices_[i]->GetSelection(), 0);
        values.emplace_back(std::string(option.name),
                            std::string(option.values[static_cast<std::size_t>(selected)]));
    }
    return EncodeCompressorState(values);
}

}  // namespace marlin
