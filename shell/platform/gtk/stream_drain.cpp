/*
 * Reads a stream asynchronously in 64 KiB chunks at low priority and throws the bytes away,
 * starting each read from the completion of the one before it.
 */
#include "stream_drain.h"

namespace sorvanta::gtk {
namespace {

constexpr gsize chunk_size = 64 * 1024;

void on_chunk(GObject* source, GAsyncResult* result, gpointer) {
  auto* stream = G_INPUT_STREAM(source);
  GBytes* chunk = g_input_stream_read_bytes_finish(stream, result, nullptr);
  const bool more = chunk != nullptr && g_bytes_get_size(chunk) > 0;
  if (chunk != nullptr) g_bytes_unref(chunk);
  // An error or an empty read, which marks end of stream, stops the chain and drops the reference
  // drain_stream took.
  if (!more) {
    g_object_unref(stream);
    return;
  }
  g_input_stream_read_bytes_async(stream, chunk_size, G_PRIORITY_LOW, nullptr, on_chunk, nullptr);
}

}  // namespace

void drain_stream(GInputStream* stream) {
  g_object_ref(stream);
  g_input_stream_read_bytes_async(stream, chunk_size, G_PRIORITY_LOW, nullptr, on_chunk, nullptr);
}

}  // namespace sorvanta::gtk
