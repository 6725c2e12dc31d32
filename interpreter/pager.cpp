#include "interpreter/pager.h"

namespace karvelon::interpreter {

namespace {

// The rows a line takes on the screen: UTF-8 continuation bytes take no
// column of their own.
int rows_of(std::string_view text, int columns) {
    int width = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++width;
    }
    return width == 0 ? 1 : (width + columns - 1) / columns;
}

}  // namespace

Pager::Pager(Session& session, std::string_view pause_text, bool pausing)
    : session_(session), pause_text_(pause_text) {
    if (pausing) screen_ = screen_size();
}

bool Pager::line(std::string_view text) {
    if (stopped_) return false;
    if (screen_) {
        const int rows = rows_of(text, screen_->columns);
        if (rows_used_ > 0 && rows_used_ + rows > screen_->rows - 1) {
            session_.output().write(pause_text_);
            session_.output().flush();
            const KeyWait key = wait_for_key();
            // The pause text goes again, so the next screen starts clean.
            session_.output().write("\r\x1b[K");
            if (key == KeyWait::interrupt) {
                session_.output().line("^C");
                stopped_ = true;
                return false;
            }
            rows_used_ = 0;
        }
        rows_used_ += rows;
    }
    session_.output().line(text);
    return true;
}

}  // namespace karvelon::interpreter
