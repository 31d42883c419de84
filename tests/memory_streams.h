// Byte streams over memory, standing in for the standard streams: for the
// tests, the fuzz target and the benchmarks alike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_stream.h"

namespace kestrion::testing {

class MemorySource final : public ByteSource {
public:
    // `chunk` limits each read, to exercise numbers split across refills.
    explicit MemorySource(std::string_view data, size_t chunk = SIZE_MAX) : data_(data), chunk_(chunk) {}
    size_t read(char* buffer, size_t size) override {
        const size_t n = std::min({size, chunk_, data_.size()});
        std::memcpy(buffer, data_.data(), n);
        data_.remove_prefix(n);
        return n;
    }

private:
    std::string_view data_;
    size_t chunk_;
};

// One piece of input a read, as a terminal or a console hands over each
// line typed, then 0; a read with no room for the whole piece throws.
class PieceSource final : public ByteSource {
public:
    explicit PieceSource(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
    size_t read(char* buffer, size_t size) override {
        if (next_ == pieces_.size()) return 0;
        const std::string& piece = pieces_[next_++];
        if (piece.size() > size) throw std::logic_error("a piece longer than the read asks for");
        return piece.copy(buffer, size);
    }

private:
    std::vector<std::string> pieces_;
    size_t next_ = 0;
};

class MemorySink final : public ByteSink {
public:
    void write(const char* data, size_t size) override { text.append(data, size); }
    std::string text;
};

}  // namespace kestrion::testing
