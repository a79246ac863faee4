/*
 * Reads a stream in chunks of up to 4096 bytes on the main loop and hands each chunk, in order, to
 * the sink. A heap-allocated reader carries the stream reference and the sink pointer through each
 * asynchronous callback. One read is in flight at a time, and the reader deletes itself when a
 * read yields no bytes.
 */
#include "output_reader.h"

#include <string_view>

#include "gobject_ptr.h"

namespace sorvanta::gtk {
namespace {

constexpr gsize chunk_bytes = 4096;

struct reader {
  gobject_ptr<GInputStream> stream;
  output_sink* sink;
};

void read_next(reader* state);

void on_chunk(GObject*, GAsyncResult* result, gpointer user_data) {
  auto* state = static_cast<reader*>(user_data);
  GError* raw_error = nullptr;
  GBytes* bytes = g_input_stream_read_bytes_finish(state->stream.get(), result, &raw_error);
  gerror_ptr error(raw_error);
  gsize size = 0;
  // On an error the bytes are null and size stays 0, so the end-of-output branch below handles
  // errors too.
  const auto* data = bytes != nullptr ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
  if (size == 0) {  // end of output, or the pipe failed: the child is done either way
    if (bytes != nullptr) g_bytes_unref(bytes);
    delete state;
    return;
  }
  state->sink->take(std::string_view(data, size));
  g_bytes_unref(bytes);
  read_next(state);
}

void read_next(reader* state) {
  g_input_stream_read_bytes_async(state->stream.get(), chunk_bytes, G_PRIORITY_DEFAULT, nullptr, on_chunk, state);
}

}  // namespace

void read_output(GInputStream* stream, output_sink& sink) {
  // The reader takes its own reference to the stream but keeps only a pointer to the sink, so the
  // sink must outlive every read.
  read_next(new reader{gobject_ptr<GInputStream>(G_INPUT_STREAM(g_object_ref(stream))), &sink});
}

}  // namespace sorvanta::gtk
