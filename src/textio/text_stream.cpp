#include "textio/text_stream.h"

#include <cstring>

namespace textio {

// --- TextIo ---------------------------------------------------------------

TextIo::TextIo(platform::FileSystem& files) : files_(files) {
  standard_output_.reset(&files, files.standard_output(), true);
}

TextStream* TextIo::open(const char* path, platform::Access access) {
  if (!slot_free()) return nullptr;
  return adopt(files_.open_existing(path, access), access == platform::Access::read_write);
}

bool TextIo::slot_free() const {
  for (const TextStream& stream : streams_) {
    if (!stream.in_use_) return true;
  }
  return false;
}

TextStream* TextIo::adopt(int handle, bool writable) {
  if (handle < 0) return nullptr;
  for (TextStream& stream : streams_) {
    if (stream.in_use_) continue;
    stream.reset(&files_, handle, writable);
    return &stream;
  }
  files_.close(handle);
  return nullptr;
}

TextStream* TextIo::open_for_reading(const char* path, platform::OpenedIdentities& seen) {
  seen = platform::OpenedIdentities{};
  if (!slot_free()) return nullptr;
  return adopt(files_.open_described(path, seen), false);
}

TextStream* TextIo::take_up(int handle) {
  if (handle < 0) return nullptr;
  if (!slot_free() || files_.seek(handle, 0, platform::Origin::start) != 0) {
    files_.close(handle);
    return nullptr;
  }
  return adopt(handle, false);
}

TextStream* TextIo::open_for_reading(const char* path) {
  return open(path, platform::Access::read_only);
}

TextStream* TextIo::open_for_update(const char* path) {
  return open(path, platform::Access::read_write);
}

int TextIo::close_all() {
  for (TextStream& stream : streams_) {
    if (stream.in_use_) stream.close();
  }
  // A flush with nothing buffered succeeds even after an earlier one lost bytes, so write_failed_
  // is asked as well.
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
  // Up to the file's next cache line first, so that the reads after it
  // begin on one, as the buffer does.
  std::size_t want = kStreamBufferSize - static_cast<std::size_t>(buffer_offset_ % kReadAlignment);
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

bool TextStream::flush_buffer() {
  // While reading, end_ counts bytes that came from the file; they must not be written back.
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
    // A full buffer goes out only when more bytes follow: 150000 bytes put into an empty one cause
    // two flushes and leave 18928 buffered.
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

bool TextStream::read_exactly(std::int64_t position, char* bytes, std::size_t size) {
  // This moves the handle, and the caller has to see to its place afterwards. A short read is
  // continued; the file's end before `size` bytes is a failure.
  if (files_->seek(handle_, position, platform::Origin::start) != position) return false;
  while (size > 0) {
    const long got = files_->read(handle_, bytes, size);
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool TextStream::read_by_position(std::int64_t position, char* bytes, std::size_t size) {
  while (size > 0) {
    const long got = files_->read_at(handle_, position, bytes, size);
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    position += got;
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

char* TextStream::read_line(char* buffer, int capacity) {
  if (capacity < 1) return nullptr;
  const auto limit = static_cast<std::size_t>(capacity - 1);
  std::size_t stored = 0;
  bool ended = false;
  // With capacity 2, "A\r\n" comes as "A" and then "\n": the first call stops at its limit, and
  // the second drops the CR.
  while (stored < limit && !ended) {
    // After 0x1A the buffer may still hold bytes: they are never delivered.
    if (end_of_file_ || stream_error_) break;
    if (!has_unread()) break;
    const char c = buffer_[begin_];
    if (c == kEndOfText) {
      end_text_at(0);
      break;
    }
    ++begin_;  // a dropped CR counts as taken
    if (c == '\r') continue;
    buffer[stored++] = c;
    ended = c == '\n';
  }
  buffer[stored] = '\0';
  last_line_ended_ = ended;
  if (stored == 0 && limit > 0) return nullptr;
  return buffer;
}


ByteSpan TextStream::unread_bytes() {
  // The flags come first, because bytes after a 0x1A may still stand in the buffer and has_unread
  // would offer them.
  if (end_of_file_ || stream_error_ || !has_unread()) {
    return {buffer_, 0, fills_};
  }
  return {buffer_ + begin_, end_ - begin_, fills_};
}


void TextStream::end_text_at(std::size_t count) {
  begin_ += count;
  // Noted before begin_ steps over the 0x1A: with buffer_offset_ 1000, begin_ 20 and count 5, the
  // text ends at 1025 while begin_ becomes 26.
  text_end_ = buffer_offset_ + static_cast<std::int64_t>(begin_);
  ++begin_;  // the closing 0x1A counts as taken
  end_of_file_ = true;
}

std::int64_t TextStream::tell() const {
  if (text_end_ >= 0) return text_end_;
  return buffer_offset_ + static_cast<std::int64_t>(begin_);
}

std::int64_t TextStream::length() { return files_->size(handle_); }

int TextStream::read_at(std::int64_t position, char* bytes, std::size_t size) {
  // A stream that only reads stands where its buffer ends; a read by
  // position leaves it there, one call to the system in place of three.
  // Where the system cannot read so, or the read fails, the stream reads
  // by its place and goes back.
  if (!writable_ && read_by_position(position, bytes, size)) return 0;
  const std::int64_t resume = buffer_offset_ + static_cast<std::int64_t>(end_);
  const bool read = read_exactly(position, bytes, size);
  const bool back = files_->seek(handle_, resume, platform::Origin::start) == resume;
  if (!back) stream_error_ = true;
  return read && back ? 0 : -1;
}

int TextStream::facts(const char* path, platform::FileFacts& facts) {
  return files_->facts(handle_, path, facts);
}


int TextStream::read_from(std::int64_t offset) {
  // A stream for reading whose buffer holds the bytes from `offset` on, as
  // far as the reading goes: they are taken from there, not read again.
  const std::int64_t buffered_end = buffer_offset_ + static_cast<std::int64_t>(end_);
  if (!writable_ && mode_ == Mode::reading && !stream_error_ && offset >= buffer_offset_ && offset <= buffered_end &&
      (read_limit_ < 0 || buffered_end <= read_limit_)) {
    begin_ = static_cast<std::size_t>(offset - buffer_offset_);
    end_of_file_ = false;
    text_end_ = -1;
    last_line_ended_ = false;
    return 0;
  }
  // A file just opened for reading stands at its start.
  if (offset == 0 && !writable_ && !unbuffered_ && mode_ == Mode::idle && handle_ >= 0 && buffer_offset_ == 0 &&
      end_ == 0) {
    mode_ = Mode::reading;
    begin_ = 0;
    end_of_file_ = false;
    text_end_ = -1;
    last_line_ended_ = false;
    return 0;
  }
  if (!flush_buffer() || files_->seek(handle_, offset, platform::Origin::start) != offset) {
    stream_error_ = true;
    return -1;
  }
  // fill() reads on at buffer_offset_ + end_.
  mode_ = Mode::reading;
  buffer_offset_ = offset;
  begin_ = end_ = 0;
  end_of_file_ = false;
  text_end_ = -1;
  last_line_ended_ = false;
  return 0;
}

int TextStream::lock() { return files_->lock(handle_); }

int TextStream::rewrite_at(std::int64_t position, const char* text, bool crlf) {
  // The bytes that go out, and the bytes that they will overwrite.
  char bytes[kMaxRewrite];
  std::size_t size = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const bool cr = crlf && *p == '\n';
    if (size + (cr ? 2 : 1) > kMaxRewrite) {
      stream_error_ = true;
      return -1;
    }
    if (cr) bytes[size++] = '\r';
    bytes[size++] = *p;
  }
  // Whatever the buffer held is stale from here on.
  mode_ = Mode::idle;
  begin_ = end_ = 0;
  platform::FileSystem& files = *files_;
  const int handle = handle_;
  const std::int64_t old_size = files.size(handle);
  if (!writable_ || old_size < 0 || position > old_size) {
    stream_error_ = true;
    return -1;
  }
  const auto end = position + static_cast<std::int64_t>(size);
  const std::int64_t kept = (end < old_size ? end : old_size) - position;
  char old_bytes[kMaxRewrite];
  if (!read_exactly(position, old_bytes, static_cast<std::size_t>(kept))) {
    stream_error_ = true;
    return -1;
  }
  const bool grows = end > old_size;
  if (grows && files.reserve(handle, old_size, end - old_size) != 0) {
    files.truncate(handle, old_size);  // whatever the failed reservation took
    stream_error_ = true;
    return -1;
  }
  if (write_at(position, bytes, size) && files.sync(handle) == 0) return 0;
  // Put the file back as it was; a failure here leaves nothing better to do.
  write_at(position, old_bytes, static_cast<std::size_t>(kept));
  if (grows) files.truncate(handle, old_size);
  files.sync(handle);
  stream_error_ = true;
  return -1;
}

int TextStream::write_text(const char* text) {
  // Only a stream for writing takes text: an update writes with rewrite_at.
  if (mode_ == Mode::reading) return -1;
  // Set before put_run, since flush_buffer writes nothing in another mode.
  mode_ = Mode::writing;
  bool ok = true;
  while (ok && *text != '\0') {
    const char* line_end = std::strchr(text, '\n');
    const std::size_t plain = line_end ? static_cast<std::size_t>(line_end - text) : std::strlen(text);
    ok = put_run(text, plain);
    text += plain;
    if (ok && *text == '\n') {
      ok = put_run("\r\n", 2);
      ++text;
    }
  }
  // One flush for the whole text, not one for each line.
  if (ok && unbuffered_) ok = flush_buffer();
  return ok ? 0 : -1;
}

int TextStream::flush() {
  return flush_buffer() ? 0 : -1;
}

int TextStream::set_aside() {
  if (!in_use_ || writable_) return -1;
  const int handle = handle_;
  handle_ = -1;
  in_use_ = false;
  mode_ = Mode::idle;
  begin_ = end_ = 0;
  return handle;
}

int TextStream::close() {
  // The flush needs the handle and end_, which release clears. Release runs even when the flush
  // failed, so the slot is freed either way.
  const bool flushed = flush_buffer();
  const int released = release();
  return flushed && released == 0 ? 0 : -1;
}


}  // namespace textio
