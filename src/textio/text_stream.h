// Text streams in the DOS text convention: in a file a line ends in CR LF and
// byte 0x1A ends the text; callers see lines that end in LF alone and write
// LF alone.  Every file access of the program goes through here.
//
// Streams live in a fixed table owned by TextIo, as a C runtime's do; there
// is no heap.  Standard output is one more stream, open for the whole run.
#ifndef VELDOR_TEXTIO_TEXT_STREAM_H_
#define VELDOR_TEXTIO_TEXT_STREAM_H_

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"

namespace textio {

inline constexpr std::size_t kStreamBufferSize = 1024;

class TextStream {
 public:
  TextStream() = default;
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

 private:
  friend class TextIo;
  friend char* read_line(char*, int, TextStream*);
  friend char* read_line_starting(const char*, char*, int, TextStream*);
  friend int write_text(const char*, TextStream*);
  friend int flush_stream(TextStream*);
  friend int close_stream(TextStream*);
  friend bool end_of_file(const TextStream*);
  friend bool stream_error(const TextStream*);

  enum class Mode { idle, reading, writing };

  bool fill();
  bool pass_over(const char* prefix, std::size_t length, std::size_t limit);
  bool switch_to_writing();
  bool flush_buffer();
  bool put_run(const char* bytes, std::size_t size);
  int release();

  platform::FileSystem* files_ = nullptr;
  int handle_ = -1;
  bool in_use_ = false;
  bool writable_ = false;
  bool unbuffered_ = false;  // a character device: every write goes out at once
  Mode mode_ = Mode::idle;
  bool end_of_file_ = false;
  bool stream_error_ = false;
  bool write_failed_ = false;  // some written data never reached the file
  // Reading: the bytes not yet delivered are buffer_[begin_, end_).
  // Writing: the bytes not yet handed to the file are buffer_[0, end_).
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  char buffer_[kStreamBufferSize] = {};
};

// The streams of the program: up to kMaxStreams files and standard output.
class TextIo {
 public:
  static constexpr int kMaxStreams = 4;

  explicit TextIo(platform::FileSystem& files);
  TextIo(const TextIo&) = delete;
  TextIo& operator=(const TextIo&) = delete;

  // Opens an existing file for reading only; never creates one.  Returns
  // the stream, or nullptr when the file cannot be opened (or every slot of
  // the table is taken).  Prints nothing.
  TextStream* open_for_reading(const char* path);

  // Opens an existing file for reading and then writing in place.  Never
  // creates, empties or shortens a file.  Returns nullptr when the file does
  // not exist or may not be written.  Prints nothing.
  TextStream* open_for_update(const char* path);

  // Standard output: unbuffered on a character device, else buffered.
  TextStream& standard_output() { return standard_output_; }

  // End of the program: closes every stream still open, as close_stream
  // does, and writes standard output out.  Returns 0, or -1 when standard
  // output could not be written, now or earlier in the run.  A file stream
  // left open is one whose stage failed and has told the user already, so
  // its close does not count here.
  int close_all();

 private:
  TextStream* open(const char* path, platform::Access access);

  platform::FileSystem& files_;
  TextStream standard_output_;
  TextStream streams_[kMaxStreams];
};

// Reads a line of at most capacity - 1 bytes into `buffer` and stores a
// terminating zero byte after it, always.  CR bytes are dropped wherever
// they stand; 0x1A ends the text.  The line keeps its LF; a longer line
// comes in pieces; a last line without LF comes without.  Returns `buffer`,
// or nullptr when the text ended or a read failed before any byte was
// stored; end_of_file or stream_error then tells which.  Capacity 1 stores
// the terminator alone, reads nothing and returns `buffer`.  Bytes of
// `buffer` after the terminator, within capacity, may be overwritten.
char* read_line(char* buffer, int capacity, TextStream* stream);

// Reads lines as read_line(buffer, capacity, stream) does until one begins
// with `prefix`, and returns that one as read_line would; the lines before
// it are passed over without being stored.  Returns nullptr, with `buffer`
// empty, when the text ended or a read failed first; end_of_file or
// stream_error then tells which.  `prefix` is not empty, is shorter than
// capacity - 1 bytes, and holds no CR, LF or 0x1A.
char* read_line_starting(const char* prefix, char* buffer, int capacity, TextStream* stream);

// Writes `text` up to its terminator, each LF as CR LF.  Returns 0, or -1
// when handing one of its bytes on to the file failed: on a character
// device at once, on a disk stream only when its buffer had to be written
// out during this call.  The bytes after a failure are not written.  On an
// update stream the first write lands right after the last byte that
// reading took.
int write_text(const char* text, TextStream* stream);

// Hands the stream's buffered bytes to the file.  Returns 0, or -1 (with
// stream_error set) when they did not all reach it.
int flush_stream(TextStream* stream);

// Writes out pending data and releases the file; the stream ends in either
// case.  Returns 0, or -1 when written data failed to reach the file (now or
// at an earlier flush) or the file failed to close.
int close_stream(TextStream* stream);

// The text has ended.  Set once, kept until the stream is closed.
bool end_of_file(const TextStream* stream);
// A read or a write failed.  Set once, kept until the stream is closed.
bool stream_error(const TextStream* stream);

}  // namespace textio

#endif  // VELDOR_TEXTIO_TEXT_STREAM_H_
