#include "announcement_reader.h"

#include <string_view>

#include "app/announcement.h"
#include "gobject_ptr.h"

namespace sorvanta::gtk {
namespace {

struct reader {
  gobject_ptr<GDataInputStream> lines;
  main_window* window;
};

void read_next(reader* state);

void on_line(GObject*, GAsyncResult* result, gpointer user_data) {
  auto* state = static_cast<reader*>(user_data);
  gsize length = 0;
  GError* raw_error = nullptr;
  gchar_ptr line(g_data_input_stream_read_line_finish(state->lines.get(), result, &length, &raw_error));
  gerror_ptr error(raw_error);
  if (!line) {  // end of output, or the pipe failed: the child is done either way
    delete state;
    return;
  }
  const auto url = parse_announcement(std::string_view(line.get(), length));
  if (url && g_uri_is_valid(url->c_str(), G_URI_FLAGS_NONE, nullptr)) state->window->load(url->c_str());
  read_next(state);
}

void read_next(reader* state) {
  g_data_input_stream_read_line_async(state->lines.get(), G_PRIORITY_DEFAULT, nullptr, on_line, state);
}

}  // namespace

void read_announcements(GInputStream* output, main_window& window) {
  auto* state = new reader{gobject_ptr<GDataInputStream>(g_data_input_stream_new(output)), &window};
  // Lines end at line feeds only; a carriage return stays and counts as JSON whitespace.
  g_data_input_stream_set_newline_type(state->lines.get(), G_DATA_STREAM_NEWLINE_TYPE_LF);
  read_next(state);
}

}  // namespace sorvanta::gtk
