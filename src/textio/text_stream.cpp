#include "textio/text_stream.h"

#include <cstring>

namespace textio {

namespace {


}  // namespace

// --- TextIo ---------------------------------------------------------------

TextIo::TextIo(platform::FileSystem& files) : files_(files) {
  standard_output_.reset(&files, files.standard_output(), true);
}

TextStream* TextIo::open(const char* path, platform::Access access) {
  for (TextStream& stream : streams_) {
    if (stream.in_use_) continue;
    const int handle = files_.open_existing(path, access);
    if (handle < 0) return nullptr;
    stream.reset(&files_, handle, access == platform::Access::read_write);
    return &stream;
  }
  return nullptr;
}

TextStream* TextIo::open_for_reading(const char* path) {
  return open(path, platform::Access::read_only);
}

TextStream* TextIo::open_for_update(const char* path) {
  return open(path, platform::Access::read_write);
}

int TextIo::close_all() {
  for (TextStream& stream : streams_) {
    if (stream.in_use_) close_stream(&stream);
  }
  const bool flushed = standard_output_.flush_buffer();
  return flushed && !standard_output_.write_failed_ ? 0 : -1;
}

// --- TextStream -----------------------------------------------------------

void TextStream::reset(platform::FileSystem* files, int handle, bool writable) {
  files_ = files;
  handle_ = handle;
  in_use_ = true;
  writable_ = writable;
  unbuffered_ = files->is_character_device(handle);
  mode_ = Mode::idle;
  end_of_file_ = false;
  stream_error_ = false;
  write_failed_ = false;
  last_line_ended_ = false;
  begin_ = 0;
  end_ = 0;
  buffer_offset_ = 0;
  text_end_ = -1;
  read_limit_ = -1;
}

bool TextStream::fill() {
  if (mode_ == Mode::writing) {
    if (!flush_buffer()) return false;
    const std::int64_t at = files_->seek(handle_, 0, platform::Origin::current);
    if (at < 0) {
      stream_error_ = true;
      return false;
    }
    buffer_offset_ = at;
  } else {
    buffer_offset_ += static_cast<std::int64_t>(end_);
  }
  mode_ = Mode::reading;
  begin_ = end_ = 0;
  std::size_t want = kStreamBufferSize;
  if (read_limit_ >= 0) {
    const std::int64_t left = read_limit_ - buffer_offset_;
    if (left <= 0) {
      end_of_file_ = true;
      return false;
    }
    if (left < static_cast<std::int64_t>(want)) want = static_cast<std::size_t>(left);
  }
  const long got = files_->read(handle_, buffer_, want);
  if (got < 0) {
    stream_error_ = true;
    return false;
  }
  if (got == 0) {
    end_of_file_ = true;
    return false;
  }
  end_ = static_cast<std::size_t>(got);
  ++fills_;
  return true;
}

// Whether unread bytes stand in the buffer, filling it where none do.
bool TextStream::has_unread() { return (mode_ == Mode::reading && begin_ < end_) || fill(); }

// The file position stands after the bytes read ahead into the buffer; the
// first write belongs right after the last byte that reading delivered.
bool TextStream::switch_to_writing() {
  if (mode_ == Mode::reading && begin_ < end_) {
    const auto unread = static_cast<std::int64_t>(end_ - begin_);
    if (files_->seek(handle_, -unread, platform::Origin::current) < 0) {
      stream_error_ = true;
      return false;
    }
  }
  mode_ = Mode::writing;
  begin_ = 0;
  end_ = 0;
  return true;
}

bool TextStream::flush_buffer() {
  if (mode_ != Mode::writing || end_ == 0) return true;
  const long wrote = files_->write(handle_, buffer_, end_);
  const bool complete = wrote == static_cast<long>(end_);
  end_ = 0;  // bytes that failed to go out are dropped, never retried
  if (!complete) {
    stream_error_ = true;
    write_failed_ = true;
  }
  return complete;
}

bool TextStream::put_run(const char* bytes, std::size_t size) {
  while (size > 0) {
    if (end_ == kStreamBufferSize && !flush_buffer()) return false;
    std::size_t room = kStreamBufferSize - end_;
    const std::size_t n = size < room ? size : room;
    std::memcpy(buffer_ + end_, bytes, n);
    end_ += n;
    bytes += n;
    size -= n;
  }
  return true;
}

bool TextStream::read_at(std::int64_t position, char* bytes, std::size_t size) {
  if (files_->seek(handle_, position, platform::Origin::start) != position) return false;
  while (size > 0) {
    const long got = files_->read(handle_, bytes, size);
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool TextStream::write_at(std::int64_t position, const char* bytes, std::size_t size) {
  return files_->seek(handle_, position, platform::Origin::start) == position &&
         files_->write(handle_, bytes, size) == static_cast<long>(size);
}

int TextStream::release() {
  int result = write_failed_ ? -1 : 0;
  if (handle_ >= 0 && files_->close(handle_) != 0) result = -1;
  handle_ = -1;
  in_use_ = false;
  mode_ = Mode::idle;
  begin_ = end_ = 0;
  return result;
}

// --- stream operations ----------------------------------------------------

char* read_line(char* buffer, int capacity, TextStream* stream) {
  if (capacity < 1) return nullptr;
  const auto limit = static_cast<std::size_t>(capacity - 1);
  std::size_t stored = 0;
  bool ended = false;
  while (stored < limit && !ended) {
    // After 0x1A the buffer may still hold bytes: they are never delivered.
    if (stream->end_of_file_ || stream->stream_error_) break;
    if (!stream->has_unread()) break;
    const char c = stream->buffer_[stream->begin_];
    if (c == kEndOfText) {
      end_text_at(stream, 0);
      break;
    }
    ++stream->begin_;  // a dropped CR counts as taken
    if (c == '\r') continue;
    buffer[stored++] = c;
    ended = c == '\n';
  }
  buffer[stored] = '\0';
  stream->last_line_ended_ = ended;
  if (stored == 0 && limit > 0) return nullptr;
  return buffer;
}

bool last_line_ended(const TextStream* stream) { return stream->last_line_ended_; }

ByteSpan unread_bytes(TextStream* stream) {
  if (stream->end_of_file_ || stream->stream_error_ || !stream->has_unread()) {
    return {stream->buffer_, 0, stream->fills_};
  }
  return {stream->buffer_ + stream->begin_, stream->end_ - stream->begin_, stream->fills_};
}

void take_bytes(TextStream* stream, std::size_t count) { stream->begin_ += count; }

void end_text_at(TextStream* stream, std::size_t count) {
  stream->begin_ += count;
  stream->text_end_ = stream->buffer_offset_ + static_cast<std::int64_t>(stream->begin_);
  ++stream->begin_;  // the closing 0x1A counts as taken
  stream->end_of_file_ = true;
}

std::int64_t tell(const TextStream* stream) {
  if (stream->text_end_ >= 0) return stream->text_end_;
  return stream->buffer_offset_ + static_cast<std::int64_t>(stream->begin_);
}

std::int64_t file_length(TextStream* stream) { return stream->files_->size(stream->handle_); }

int read_at(TextStream* stream, std::int64_t position, char* bytes, std::size_t size) {
  const std::int64_t resume = stream->buffer_offset_ + static_cast<std::int64_t>(stream->end_);
  const bool read = stream->read_at(position, bytes, size);
  const bool back = stream->files_->seek(stream->handle_, resume, platform::Origin::start) == resume;
  if (!back) stream->stream_error_ = true;
  return read && back ? 0 : -1;
}

int file_facts(TextStream* stream, const char* path, platform::FileFacts& facts) {
  return stream->files_->facts(stream->handle_, path, facts);
}

void end_text_at_offset(TextStream* stream, std::int64_t offset) { stream->read_limit_ = offset; }

int read_from(TextStream* stream, std::int64_t offset) {
  if (!stream->flush_buffer() ||
      stream->files_->seek(stream->handle_, offset, platform::Origin::start) != offset) {
    stream->stream_error_ = true;
    return -1;
  }
  // fill() reads on at buffer_offset_ + end_.
  stream->mode_ = TextStream::Mode::reading;
  stream->buffer_offset_ = offset;
  stream->begin_ = stream->end_ = 0;
  stream->end_of_file_ = false;
  stream->text_end_ = -1;
  stream->last_line_ended_ = false;
  return 0;
}

int lock_stream(TextStream* stream) { return stream->files_->lock(stream->handle_); }

int rewrite_at(TextStream* stream, std::int64_t position, const char* text) {
  // The bytes that go out, and the bytes that they will overwrite.
  char bytes[kMaxRewrite];
  std::size_t size = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (size + (*p == '\n' ? 2 : 1) > kMaxRewrite) {
      stream->stream_error_ = true;
      return -1;
    }
    if (*p == '\n') bytes[size++] = '\r';
    bytes[size++] = *p;
  }
  // Whatever the buffer held is stale from here on.
  stream->mode_ = TextStream::Mode::idle;
  stream->begin_ = stream->end_ = 0;
  platform::FileSystem& files = *stream->files_;
  const int handle = stream->handle_;
  const std::int64_t old_size = files.size(handle);
  if (!stream->writable_ || old_size < 0 || position > old_size) {
    stream->stream_error_ = true;
    return -1;
  }
  const auto end = position + static_cast<std::int64_t>(size);
  const std::int64_t kept = (end < old_size ? end : old_size) - position;
  char old_bytes[kMaxRewrite];
  if (!stream->read_at(position, old_bytes, static_cast<std::size_t>(kept))) {
    stream->stream_error_ = true;
    return -1;
  }
  const bool grows = end > old_size;
  if (grows && files.reserve(handle, old_size, end - old_size) != 0) {
    files.truncate(handle, old_size);  // whatever the failed reservation took
    stream->stream_error_ = true;
    return -1;
  }
  if (stream->write_at(position, bytes, size) && files.sync(handle) == 0) return 0;
  // Put the file back as it was; a failure here leaves nothing better to do.
  stream->write_at(position, old_bytes, static_cast<std::size_t>(kept));
  if (grows) files.truncate(handle, old_size);
  files.sync(handle);
  stream->stream_error_ = true;
  return -1;
}

int write_text(const char* text, TextStream* stream) {
  if (stream->mode_ != TextStream::Mode::writing && !stream->switch_to_writing()) return -1;
  bool ok = true;
  while (ok && *text != '\0') {
    const char* line_end = std::strchr(text, '\n');
    const std::size_t plain = line_end ? static_cast<std::size_t>(line_end - text) : std::strlen(text);
    ok = stream->put_run(text, plain);
    text += plain;
    if (ok && *text == '\n') {
      ok = stream->put_run("\r\n", 2);
      ++text;
    }
  }
  if (ok && stream->unbuffered_) ok = stream->flush_buffer();
  return ok ? 0 : -1;
}

int flush_stream(TextStream* stream) {
  return stream->flush_buffer() ? 0 : -1;
}

int close_stream(TextStream* stream) {
  const bool flushed = stream->flush_buffer();
  const int released = stream->release();
  return flushed && released == 0 ? 0 : -1;
}

bool end_of_file(const TextStream* stream) { return stream->end_of_file_; }
bool stream_error(const TextStream* stream) { return stream->stream_error_; }

}  // namespace textio
