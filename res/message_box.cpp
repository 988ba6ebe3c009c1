/*
 * Appends the caption and the text, newlines escaped, as one tab-separated line to the file
 * MARLIN_MESSAGE_LOG names, or shows a blocking OK box when the variable is unset or empty; a log
 * file that cannot be opened drops the message.
 */
#include "res/message_box.h"

#include <wx/msgdlg.h>

#include <cstdio>
#include <cstdlib>

namespace marlin {

void MarlinMessageBox(const wxString& text, const wxString& caption, wxWindow* parent, long icon) {
    if (const char* log = std::getenv("MARLIN_MESSAGE_LOG"); log != nullptr && *log != '\0') {
        if (std::FILE* f = std::fopen(log, "a")) {
            wxString line = text;
            line.Replace("\n", "\\n");
            std::fprintf(f, "%s\t%s\n", caption.utf8_str().data(), line.utf8_str().data());
            std::fclose(f);
        }
        return;
    }
    wxMessageBox(text, caption, wxOK | icon, parent);
}

}  // namespace marlin
