#pragma once
// The small shaped window that runs one conversion: a worker thread makes the
// output name and the command line and runs the encoder through the encoder
// runner; the window shows the progress bar and percentage, offers Cancel,
// and at the end deletes the output (cancelled or failed, with the failure
// message for the latter) or finishes it and shows it in the file manager.
#include <wx/bitmap.h>
#include <wx/dialog.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "convert/child_process.h"
#include "convert/conversion_outcome.h"
#include "convert/conversion_params.h"
#include "res/message_event.h"

namespace marlin {

class CBitmapButtonBar;
class CEncoderRunner;
class MarlinMessageEvent;

class CConvertProgressDlg : public wxDialog {
  public:
    static constexpr int kCancelButtonId = 1043;
    static constexpr int kWidth = 250;
    static constexpr int kHeight = 91;

    CConvertProgressDlg(const ConversionParams& params, const std::string& tempBase,
                        const std::string& outputFolder, const std::string& movieName,
                        std::int64_t durationMs, wxWindow* parent = nullptr);
    // Tests hand in a runner of their own.
    CConvertProgressDlg(const ConversionParams& params, const std::string& tempBase,
                        const std::string& outputFolder, const std::string& movieName,
                        std::int64_t durationMs, wxWindow* parent, CEncoderRunner& runner);
    ~CConvertProgressDlg() override;

    // Called by the worker before the encoder starts, to wait until the
    // recorded pair is complete (the WAV is finished on a thread of its
    // own); set before the window is shown. The window stays responsive.
    void SetInputsWait(std::function<void()> wait) { inputsWait_ = std::move(wait); }

    // Draws the window as the screen shows it.
    void Render(wxDC& dc);

    std::int64_t ProgressSeconds() const { return progressSeconds_; }
    bool Cancelled() const { return cancelled_; }
    // Valid after the window has closed.
    const std::string& OutputPath() const { return outputPath_; }
    ConversionOutcome Outcome() const { return outcome_; }
    CBitmapButtonBar* CancelButton() const { return cancelButton_; }

  private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnMessage(MarlinMessageEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnDone();
    void WorkerMain();

    ConversionParams params_;
    std::string tempBase_;
    std::string outputFolder_;
    std::string movieName_;
    std::string outputPath_;  // written by the worker before the encoder starts
    std::int64_t durationMs_;
    CEncoderRunner& runner_;
    CBitmapButtonBar* cancelButton_ = nullptr;
    bool cancelled_ = false;
    std::atomic<bool> cancelRequested_{false};  // read by the worker
    std::function<void()> inputsWait_;
    std::int64_t progressSeconds_ = 0;
    wxBitmap background_;
    wxBitmap bar_;
    WxMessagePoster poster_;
    std::thread worker_;
    ChildExit exit_;  // written by the worker before it posts WM_CONVERT_DONE
    ConversionOutcome outcome_ = ConversionOutcome::Failed;
};

}  // namespace marlin
