#pragma once
// Every message box of the program goes through here: an OK button and the
// caption "Marlin" unless a window names another. When the environment
// variable MARLIN_MESSAGE_LOG names a file, the text is appended to that
// file (one line per box, "\n" inside a text written as "\\n") instead of
// blocking on a window, so tests can run the real program and read what it
// would have shown.
#include <wx/string.h>

class wxWindow;

namespace marlin {

// icon: 0 for none, or a wx icon style such as wxICON_EXCLAMATION.
void MarlinMessageBox(const wxString& text, const wxString& caption = "Marlin",
                      wxWindow* parent = nullptr, long icon = 0);

}  // namespace marlin
