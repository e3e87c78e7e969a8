// Text streams in the DOS text convention: in a file a line ends in CR LF and
// byte 0x1A ends the text; callers see lines that end in LF alone and write
// LF alone.  Every file access of the program goes through here.
//
// Streams live in a fixed table owned by TextIo, as a C runtime's do; there
// is no heap.  Standard output is one more stream, open for the whole run.
// A stream reads the file in large blocks straight into its own buffer.
#ifndef VELDOR_TEXTIO_TEXT_STREAM_H_
#define VELDOR_TEXTIO_TEXT_STREAM_H_

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"

namespace textio {

inline constexpr std::size_t kStreamBufferSize = 64 * 1024;
// A stream's buffer begins on a cache line, and its reads, after the first
// one at an offset that does not, begin on one of the file's: where the
// two stand apart by a few bytes, the system copies a block several times
// slower.
inline constexpr std::size_t kReadAlignment = 64;
// The byte that ends a text in the DOS convention (VELDOR.DEF's; in a log
// it is a byte like any other, see line_rules.h).
inline constexpr char kEndOfText = 0x1A;
// The longest text, LFs counted as CR LF, that rewrite_at takes.
inline constexpr std::size_t kMaxRewrite = 16384;

// Bytes of a stream's buffer, as the file holds them.
struct ByteSpan {
  const char* bytes;
  std::size_t size;
  unsigned fill;  // counts the times the buffer was filled: new bytes, new count
};

class TextStream {
 public:
  TextStream() = default;
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  // Reads a line of at most capacity - 1 bytes into `buffer` and stores a
  // terminating zero byte after it, always.  CR bytes are dropped wherever
  // they stand; 0x1A ends the text.  The line keeps its LF; a longer line
  // comes in pieces; a last line without LF comes without.  Returns
  // `buffer`, or nullptr when the text ended or a read failed before any
  // byte was stored; end_of_file or error then tells which.  Capacity 1
  // stores the terminator alone, reads nothing and returns `buffer`.
  char* read_line(char* buffer, int capacity);

  // Whether the last line that read_line delivered ended with its LF (and
  // not with the text, or as a piece of a longer line).  A zero byte in
  // the line does not count as its end.
  bool last_line_ended() const { return last_line_ended_; }

  // Bulk reading, for scanners that look at many bytes at a time (see
  // line_rules.h for the rules they apply).  The bytes that reading has
  // not taken yet, refilling the buffer when none are left.  Empty once the
  // text has ended, at the end of the file, or when a read failed
  // (end_of_file or error then tells which).
  ByteSpan unread_bytes();
  // Takes the first `count` of those bytes.
  void take_bytes(std::size_t count) { begin_ += count; }
  // The text ends at the 0x1A that stands `count` bytes into the unread
  // bytes: those bytes and the 0x1A are taken, and end_of_file is set.
  void end_text_at(std::size_t count);

  // The file offset right after the last byte that reading took, CRs that
  // it dropped included; a 0x1A that ended the text is not counted, so
  // that writing there would continue the text.
  std::int64_t tell() const;

  // The file's length as it is now, or -1.
  std::int64_t length();

  // Reads exactly `size` bytes of the file from byte `position` on, past
  // the text rules.  Reading the text afterwards goes on from where the
  // stream stood.  Returns 0, or -1 when the file holds fewer bytes or a
  // read failed.
  int read_at(std::int64_t position, char* bytes, std::size_t size);

  // What the system tells of the stream's file, which was opened by
  // `path`.  Returns 0 or -1.
  int facts(const char* path, platform::FileFacts& facts);

  // Reading goes on from byte `offset` of the file, as if the bytes before
  // it had been taken; a text that had ended goes on too.  What was
  // written is handed to the file first.  Returns 0, or -1 (with error
  // set).
  int read_from(std::int64_t offset);

  // From here on, reading ends at byte `offset` of the file, as if the
  // file ended there: bytes that a writer adds after it are not read.
  void end_text_at_offset(std::int64_t offset) { read_limit_ = offset; }

  // Takes the file's exclusive lock for as long as the stream is open,
  // waiting a few seconds at most.  Returns 0, or -1 (another process
  // holds it, or the file cannot be locked).
  int lock();

  // Writes `text`, each LF as CR LF (as LF alone when `crlf` is false), at
  // byte `position` of an update stream, as one whole, and syncs it to the disk.  Where the text reaches
  // past the file's end, room for it is reserved first, so that a full
  // disk or a file size limit is met before any byte is overwritten.  When
  // a write or the sync fails, the bytes that it overwrote and the file's
  // old length are put back.  Returns 0, or -1 with error set: the text
  // did not reach the disk (then the file holds what it held, as far as
  // the disk lets it be put back), or it is longer than kMaxRewrite.
  int rewrite_at(std::int64_t position, const char* text, bool crlf = true);

  // Writes `text` to a stream for writing (standard output) up to its
  // terminator, each LF as CR LF.  Returns 0, or -1 when handing one of its
  // bytes on to the file failed: on a character device at once, on a disk
  // stream only when its buffer had to be written out during this call, or
  // when the stream is one for reading.  The bytes after a failure are not
  // written.
  int write_text(const char* text);

  // Hands the stream's buffered bytes to the file.  Returns 0, or -1 (with
  // error set) when they did not all reach it.
  int flush();

  // Ends a stream for reading and hands back its file's handle, still
  // open, for TextIo::take_up: the stream is free for another file.
  // Returns the handle, or -1 for a stream that writes.
  int set_aside();

  // Writes out pending data and releases the file; the stream ends in
  // either case.  Returns 0, or -1 when written data failed to reach the
  // file (now or at an earlier flush) or the file failed to close.
  int close();

  // The text has ended.  Set once, kept until the stream is closed.
  bool end_of_file() const { return end_of_file_; }
  // A read or a write failed.  Set once, kept until the stream is closed.
  bool error() const { return stream_error_; }

 private:
  friend class TextIo;  // owns the table of streams

  enum class Mode { idle, reading, writing };

  void reset(platform::FileSystem* files, int handle, bool writable);
  bool fill();
  bool has_unread();
  bool flush_buffer();
  bool put_run(const char* bytes, std::size_t size);
  bool read_exactly(std::int64_t position, char* bytes, std::size_t size);
  bool read_by_position(std::int64_t position, char* bytes, std::size_t size);
  bool write_at(std::int64_t position, const char* bytes, std::size_t size);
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
  bool last_line_ended_ = false;
  // Reading: the bytes not yet delivered are buffer_[begin_, end_), and
  // buffer_[0] is byte buffer_offset_ of the file.
  // Writing: the bytes not yet handed to the file are buffer_[0, end_).
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::int64_t buffer_offset_ = 0;
  std::int64_t text_end_ = -1;  // where the 0x1A that ended the text stands
  std::int64_t read_limit_ = -1;  // reading ends here, or at the file's end
  unsigned fills_ = 0;
  alignas(kReadAlignment) char buffer_[kStreamBufferSize];
};

// The streams of the program: up to kMaxStreams files and standard output.
// The check keeps today's log open while it reads another, and may look
// at a third.
class TextIo {
 public:
  static constexpr int kMaxStreams = 3;

  explicit TextIo(platform::FileSystem& files);
  TextIo(const TextIo&) = delete;
  TextIo& operator=(const TextIo&) = delete;

  // Opens an existing file for reading only; never creates one.  Returns
  // the stream, or nullptr when the file cannot be opened (or every slot of
  // the table is taken).  Prints nothing; files().failure_text() says why.
  TextStream* open_for_reading(const char* path);
  // The same, telling what stood at the path before and after the open
  // and what the open reached (FileSystem::open_described).
  TextStream* open_for_reading(const char* path, platform::OpenedIdentities& seen);

  // Opens an existing file for reading and then writing in place.  Never
  // creates, empties or shortens a file.  Returns nullptr when the file does
  // not exist or may not be written.  Prints nothing.
  TextStream* open_for_update(const char* path);

  // A stream for reading over `handle`, which TextStream::set_aside handed
  // back, standing at the file's start.  Returns nullptr, the handle
  // closed, when no stream is free or the file cannot be read from there.
  TextStream* take_up(int handle);

  // Standard output: unbuffered on a character device, else buffered.
  TextStream& standard_output() { return standard_output_; }

  platform::FileSystem& files() { return files_; }

  // End of the program: closes every stream still open, as close()
  // does, and writes standard output out.  Returns 0, or -1 when standard
  // output could not be written, now or earlier in the run.  A file stream
  // left open is one whose stage failed and has told the user already, so
  // its close does not count here.
  int close_all();

 private:
  TextStream* open(const char* path, platform::Access access);
  // Whether a stream is free; the stream for `handle` (closed where none is).
  bool slot_free() const;
  TextStream* adopt(int handle, bool writable);

  platform::FileSystem& files_;
  TextStream standard_output_;
  TextStream streams_[kMaxStreams];
};

}  // namespace textio

#endif  // VELDOR_TEXTIO_TEXT_STREAM_H_
