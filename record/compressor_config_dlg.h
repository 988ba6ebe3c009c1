#pragma once
// The Config dialog of a compressor: one choice per encoder setting of the
// compressor table. The chosen values become the compressor state that the
// next recording's writer applies.
#include <wx/dialog.h>

#include <string>
#include <vector>

class wxChoice;

namespace marlin {

struct CompressorInfo;

class CCompressorConfigDlg : public wxDialog {
  public:
    // `state` preselects earlier choices (see compressor_table.h).
    CCompressorConfigDlg(wxWindow* parent, const CompressorInfo& info, const std::string& state);
    // The state of the choices as they stand.
    std::string State() const;
    const std::vector<wxChoice*>& Choices() const { return choices_; }

  private:
    const CompressorInfo& info_;
    std::vector<wxChoice*> choices_;
};

}  // namespace marlin
