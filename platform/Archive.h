// Binary archive of the undo records and of the two clipboard streams.
//
// Encoding (the CAD plug-in writes the same, byte for byte): little-endian, no padding;
// int32 4 bytes, int64 8 bytes, double 8 bytes IEEE 754, bool 1 byte (written 0 or 1, any
// non-zero byte loads as true); a wide string as the byte 0xFF, the u16 0xFFFE (the
// wide-character mark), its length in UTF-16 units - one byte when below 0xFF, else 0xFF and a
// u16 when below 0xFFFE, else 0xFF, 0xFFFF and a u32 - then the UTF-16LE units.
// A string without the mark (8-bit text) is also read, as GBK.
//
// Usage:
//     CArchive out;                           // stores into memory
//     out << int32_t(2) << 1.5 << true << std::wstring(L"岩土层");
//     CArchive in(out.Bytes());               // loads over a copy of the bytes
//     int32_t n = 0;  in >> n;                // reading past the end throws CArchiveEofException
//
//     CArchiveFile file;  file.CreateTemporary();
//     { CArchive ar(file, CArchive::store, pos);  ar << x;  ar.Close(); }  // file now after the data
//
// Only exactly typed values can be written: `ar << size_t(...)`, `ar << long(...)`, an enum or a
// float do not compile, so no record can silently change its width. Cast to int32_t.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Any failure of an archive or its file (a failed write, a read error, a bad record).
class CArchiveException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A load read past the end of its data: a truncated stream or record.
class CArchiveEofException : public CArchiveException {
public:
    CArchiveEofException() : CArchiveException("archive: unexpected end of file") {}
};

// An open file addressed by 64-bit positions: the document's temporary undo file, or any file
// an archive works on. Not copyable; closing (or destruction) removes a temporary file.
class CArchiveFile {
public:
    enum OpenMode { readOnly, readWrite, createReadWrite };  // create truncates an existing file

    CArchiveFile() = default;
    ~CArchiveFile();
    CArchiveFile(const CArchiveFile&) = delete;
    CArchiveFile& operator=(const CArchiveFile&) = delete;

    bool Open(const std::string& path, OpenMode mode);  // false when it cannot be opened
    // Creates a new file exclusively in the system temporary folder, named prefix + random +
    // suffix; it is removed again on Close. False when none can be created.
    bool CreateTemporary(const char* prefix = "kvn", const char* suffix = ".tmp");
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& GetFilePath() const { return path_; }

    // Positions count bytes from the beginning of the file. Throws CArchiveException on error.
    uint64_t Seek(uint64_t position);
    uint64_t GetPosition() const;
    uint64_t GetLength() const;
    // Reads up to n bytes at the current position; returns the number read (0 at the end).
    size_t Read(void* data, size_t n);
    void Write(const void* data, size_t n);  // all n bytes or CArchiveException

private:
    int fd_ = -1;
    std::string path_;
    bool removeOnClose_ = false;
};

class CArchive {
public:
    enum Mode { store, load };
    static constexpr size_t kBufferSize = 4096;

    // Stores into a growing byte buffer (Bytes()).
    CArchive();
    // Loads over its own copy of the bytes (a clipboard stream).
    explicit CArchive(std::vector<uint8_t> bytes);
    CArchive(const void* data, size_t size);
    // Works on an open file from the given position (counted from the beginning of the file),
    // through a buffer of bufferSize bytes. Close flushes a store archive; afterwards the file
    // stands right after the data written or read.
    CArchive(CArchiveFile& file, Mode mode, uint64_t position, size_t bufferSize = kBufferSize);
    // Flushes a store archive that was not closed; errors are lost here, call Close to see them.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return mode_ == store; }
    bool IsLoading() const { return mode_ == load; }

    // Writes any buffered data to the file and leaves the file after the archive's data. The
    // archive takes no further values. Throws CArchiveException when the data cannot be written.
    void Close();
    void Flush();

    // The bytes of a memory store archive.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

    CArchive& operator<<(int32_t v);
    CArchive& operator<<(int64_t v);
    CArchive& operator<<(double v);
    CArchive& operator<<(bool v);
    CArchive& operator<<(const std::wstring& s);
    CArchive& operator<<(const wchar_t* s) { return *this << std::wstring(s); }
    template <class T>
    CArchive& operator<<(const T&) = delete;  // only the exact types above

    CArchive& operator>>(int32_t& v);
    CArchive& operator>>(int64_t& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(bool& v);
    CArchive& operator>>(std::wstring& s);
    template <class T>
    CArchive& operator>>(T&) = delete;

    int32_t ReadInt32();
    double ReadDouble();
    bool ReadBool();
    std::wstring ReadString();

    // Raw bytes. Read throws CArchiveEofException when fewer than n bytes remain.
    void Write(const void* data, size_t n);
    void Read(void* data, size_t n);

private:
    void FillBuffer();
    void CheckMode(Mode wanted) const;

    Mode mode_;
    CArchiveFile* file_ = nullptr;  // null: memory archive
    bool closed_ = false;
    std::vector<uint8_t> bytes_;    // memory archive: all data; file archive: the buffer
    size_t pos_ = 0;                // next byte to load from bytes_
    size_t end_ = 0;                // file load: valid bytes in the buffer
};
