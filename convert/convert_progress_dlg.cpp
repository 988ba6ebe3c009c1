/*
 * Drives one conversion from a borderless dialog. OnInitDialog starts a worker thread that waits
 * for the inputs, builds the output path and command, runs the encoder and posts WM_CONVERT_DONE.
 * Progress and cancel arrive as messages on the UI thread through OnMessage. OnDone joins the
 * worker before it reads the fields the worker wrote (outputPath_, exit_), applies the outcome to
 * the file and ends the modal loop. cancelled_ is touched only on the UI thread, while
 * cancelRequested_ is its atomic copy for the worker.
 */
#include "convert/convert_progress_dlg.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/utils.h>

#include "convert/bitmap_button_bar.h"
#include "convert/conversion_run.h"
#include "convert/encoder_command.h"
#include "convert/encoder_runner.h"
#include "convert/file_manager.h"
#include "convert/skin_bitmap.h"
#include "convert/skin_picture_ids.h"
#include "i18n/lang_string.h"
#include "res/message_box.h"
#include "res/shaped_window.h"

namespace marlin {
namespace {

// Language string ids for the caption, the Cancel caption and tooltip, and the failure message.
constexpr int kConvertingStringId = 32831;
constexpr int kCancelCaptionStringId = 32832;
constexpr int kCancelTooltipStringId = 32787;
constexpr int kConversionFailedStringId = 32840;
constexpr int kCancelButtonNumber = 1;  // wParam of WM_CONVERT_CANCEL

// The one Cancel button. Its rectangle is as wide as the control it sits in,
// so that the centred caption is not cut off by the control's edge.
ButtonRecord CancelRecord() {
    ButtonRecord r;
    r.enabled = 1;
    r.id = kCancelButtonNumber;
    r.x = 0;
    r.y = 0;
    r.width = 62;
    r.height = 26;
    r.tooltipStringId = kCancelTooltipStringId;
    r.captionStringId = kCancelCaptionStringId;
    r.captionMargin = 16;
    r.unused = 5;
    r.captionColour = 0;
    r.fontHeight = 16;
    r.fontWidth = -1;
    return r;
}

wxPoint InitialPosition(wxWindow* parent) {
    // Without a parent, the application's top window places the dialog; with neither, the default
    // position is used.
    wxWindow* owner = parent != nullptr ? parent : wxTheApp->GetTopWindow();
    return owner != nullptr ? owner->ClientToScreen(wxPoint(0, 0)) : wxDefaultPosition;
}

}  // namespace

CConvertProgressDlg::CConvertProgressDlg(const ConversionParams& params,
                                         const std::string& tempBase,
                                         const std::string& outputFolder,
                                         const std::string& movieName, std::int64_t durationMs,
                                         wxWindow* parent)
    : CConvertProgressDlg(params, tempBase, outputFolder, movieName, durationMs, parent,
                          TheEncoderRunner()) {}

CConvertProgressDlg::CConvertProgressDlg(const ConversionParams& params,
                                         const std::string& tempBase,
                                         const std::string& outputFolder,
                                         const std::string& movieName, std::int64_t durationMs,
                                         wxWindow* parent, CEncoderRunner& runner)
    : wxDialog(parent, wxID_ANY, wxEmptyString, InitialPosition(parent), wxSize(kWidth, kHeight),
               wxBORDER_NONE | wxFRAME_SHAPED),
      params_(params),
      tempBase_(tempBase),
      outputFolder_(outputFolder),
      movieName_(movieName),
      durationMs_(durationMs),
      runner_(runner),
      poster_(this) {
    SetFont(wxFont(wxFontInfo(8).FaceName("Tahoma")));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // 250 × 91 pixels with 12 × 12 corner ellipses, at the owner's client
    // corner.
    ShapeBorderlessWindow(*this, wxSize(kWidth, kHeight), 6);
    KeepPlaceWhenShown(*this, InitialPosition(parent));

    cancelButton_ = new CBitmapButtonBar(this, kCancelButtonId, wxPoint(90, 64), wxSize(62, 26));
    // The four pictures are passed in normal, hover, pressed and disabled order.
    cancelButton_->Configure({CancelRecord()}, {kCancelNormalPicture, kCancelHoverPicture,
                                                kCancelPressedPicture, kCancelDisabledPicture});
    // Clicks reach this window as WM_CONVERT_CANCEL, with the record id as WParam, and OnMessage
    // handles them.
    cancelButton_->SetTarget(this, WM_CONVERT_CANCEL);

    background_ = LoadSkinBitmap(kProgressBackgroundPicture);
    bar_ = LoadSkinBitmap(kProgressBarPicture);

    Bind(wxEVT_INIT_DIALOG, &CConvertProgressDlg::OnInitDialog, this);
    Bind(EVT_MARLIN_MESSAGE, &CConvertProgressDlg::OnMessage, this);
    Bind(wxEVT_PAINT, &CConvertProgressDlg::OnPaint, this);
    // Only the end of the conversion closes the window: Enter, Escape and
    // the window manager's close are ignored.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        // Other keys are passed on with Skip. The three closing keys are swallowed because they
        // are not skipped.
        if (e.GetKeyCode() != WXK_ESCAPE && e.GetKeyCode() != WXK_RETURN &&
            e.GetKeyCode() != WXK_NUMPAD_ENTER) {
            e.Skip();
        }
    });
    // Empty handlers for wxID_OK and wxID_CANCEL keep the dialog's default button handling from
    // ending the modal loop.
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& e) {
        if (e.CanVeto()) {
            e.Veto();
        }
    });
}

CConvertProgressDlg::~CConvertProgressDlg() {
    // A worker that is still joinable means WM_CONVERT_DONE was never handled. Closing the runner
    // first makes RunEncoder's wait return; without it the join would block until the encoder
    // ended on its own. The notify window is cleared last, so the runner no longer refers to
    // poster_, which is destroyed with this window.
    if (worker_.joinable()) {
        runner_.Close();  // never leave an encoder behind a window that is gone
        worker_.join();
        runner_.SetNotifyWindow(nullptr);
    }
}

void CConvertProgressDlg::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    cancelled_ = false;
    cancelRequested_.store(false);
    // The guard keeps a repeated init event from assigning a second thread while the first is
    // still joinable.
    if (!worker_.joinable()) {
        worker_ = std::thread(&CConvertProgressDlg::WorkerMain, this);
    }
    Refresh();
}

void CConvertProgressDlg::WorkerMain() {
    // Set before the encoder starts, so the runner holds the poster for the whole run.
    runner_.SetNotifyWindow(&poster_);
    if (inputsWait_) {
        inputsWait_();
    }
    outputPath_ = MakeOutputName(outputFolder_, movieName_, params_.extension);
    // A cancel while the inputs were being finished starts no encoder.
    if (!cancelRequested_.load()) {
        std::string command = PrepareEncoderCommand(params_, tempBase_, outputPath_);
        // If the cancel came first, exit_ keeps its default value. FinishOutput still receives
        // cancelled_ and reports Cancelled.
        exit_ = RunEncoder(runner_, command);
    }
    // Posted whether or not the encoder ran, so the UI thread learns of the end either way.
    poster_.Post(WM_CONVERT_DONE, 0, 0);
}

void CConvertProgressDlg::OnMessage(MarlinMessageEvent& event) {
    switch (event.Message()) {
        case WM_CONVERT_PROGRESS:
            // WParam carries the encoded time in seconds.
            progressSeconds_ = event.WParam();
            Refresh(true);
            break;
        case WM_CONVERT_CANCEL:
            if (event.WParam() == kCancelButtonNumber) {
                cancelled_ = true;
                cancelRequested_.store(true);
                // When no child is running yet, cancelRequested_ alone keeps the worker from
                // starting one.
                if (runner_.IsChildRunning()) {
                    runner_.Close();  // the reader ends, the worker's wait returns
                }
            }
            break;
        case WM_CONVERT_DONE:
            OnDone();
            break;
        default:
            event.Skip();
    }
}

void CConvertProgressDlg::OnDone() {
    if (worker_.joinable()) {
        // Joining first ensures the worker's writes to exit_ and outputPath_ are complete and
        // visible below.
        worker_.join();
    }
    runner_.SetNotifyWindow(nullptr);
    outcome_ = FinishOutput(cancelled_, exit_, params_, outputPath_);
    if (outcome_ == ConversionOutcome::Failed) {
        MarlinMessageBox(wxString::FromUTF8(LoadLangString(kConversionFailedStringId)), "Marlin",
                         this);
    } else if (outcome_ == ConversionOutcome::Succeeded) {
        // Sets progress beyond the end so the bar and the percentage clamp to full. For example,
        // 60000 ms gives 160 s, drawn as 168 pixels and 100%.
        progressSeconds_ = durationMs_ / 1000 + 100;
        Refresh();
        // Update paints at once, so the full bar is visible before the bell and the file manager
        // open.
        Update();
        wxBell();
        ShowFileInFileManager(outputPath_);
    }
    if (IsModal()) {
        EndModal(2);
    }
}

void CConvertProgressDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void CConvertProgressDlg::Render(wxDC& dc) {
    if (background_.IsOk()) {
        // The caption is drawn on a copy cut from the skin, so background_ itself is never
        // written.
        wxBitmap frame = background_.GetSubBitmap(wxRect(0, 0, kWidth, kHeight));
        {
            wxMemoryDC memory(frame);
            memory.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            memory.DrawText(wxString::FromUTF8(LoadLangString(kConvertingStringId)), 12, 42);
        }
        dc.DrawBitmap(frame, 0, 0, false);
    }
    // With no progress yet, only the background and the caption are shown.
    if (progressSeconds_ <= 0) {
        return;
    }
    int width = ProgressBarPixels(progressSeconds_, durationMs_);
    if (bar_.IsOk() && width > 0) {
        wxMemoryDC barSource(bar_);
        // The bar picture is revealed from left to right by blitting only its first width columns.
        dc.Blit(71, 14, width, 22, &barSource, 0, 0);
    }
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(wxString::Format("%d%%", ProgressPercent(progressSeconds_, durationMs_)), 210, 40);
}

}  // namespace marlin
