#include "dialogue.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dialogue_texts.h"
#include "number_format.h"
#include "number_reader.h"
#include "star_pair.h"
#include "stream_buffers.h"

namespace kestrion {
namespace {

using texts::Field;

// A text padded to a fixed slot of N bytes, so that writing it is one copy
// of fixed size, which the compiler turns into a few wide moves. The
// padding lands past the text's end, where what follows overwrites it or
// the output's committed end leaves it out, so the room reserved must
// reach a slot past the last text written.
template <size_t N>
struct SlotText {
    static constexpr size_t kSlot = N;
    char bytes[kSlot]{};
    size_t size = 0;
    constexpr SlotText() = default;
    template <class Parts>
    constexpr explicit SlotText(const Parts& parts) {
        for (std::string_view part : parts) {
            for (char c : part) bytes[size++] = c;
        }
    }
    constexpr explicit SlotText(std::string_view text) : SlotText(std::initializer_list<std::string_view>{text}) {}
};
template <size_t N>
char* put(char* out, const SlotText<N>& text) {
    std::memcpy(out, text.bytes, N);
    return out + text.size;
}
template <size_t N>
void write_text(OutputBuffer& output, const SlotText<N>& text) {
    output.commit(put(output.reserve(N), text));
}

// Every prompt and every text before a report value fits a short slot; the
// dashes and the report's end take a long one.
using ShortText = SlotText<32>;
using LongText = SlotText<64>;
constexpr size_t kLongestSlot = LongText::kSlot;

// Each text fits its slot; a text made longer stops the build here, named.
template <class Source, size_t N>
constexpr bool all_fit(const Source (&source)[N], std::string_view Source::*text, size_t slot) {
    for (const Source& s : source) {
        if ((s.*text).size() > slot) return false;
    }
    return true;
}
// The length of texts written one after another.
template <class Parts>
constexpr size_t total_length(const Parts& parts) {
    size_t length = 0;
    for (std::string_view part : parts) length += part.size();
    return length;
}
static_assert(all_fit(texts::kPrompts, &texts::Prompt::text, ShortText::kSlot),
              "a prompt (texts::kPrompts) is longer than its slot, ShortText");
static_assert(all_fit(texts::kReport, &texts::ReportValue::before, ShortText::kSlot),
              "a report text (texts::kReport) is longer than its slot, ShortText");
static_assert(texts::kDashLine.size() <= LongText::kSlot,
              "the dashed line (texts::kDashLine) is longer than its slot, LongText");
static_assert(total_length(texts::kReportEnd) <= LongText::kSlot,
              "the report's end (texts::kReportEnd) is longer than its slot, LongText");

// A text in its slot, with the field whose value it goes with.
struct FieldText {
    ShortText text;
    Field field;
};
// Each of `source`'s texts (its member `text`) in a short slot, with its field.
template <class Source, size_t N>
constexpr std::array<FieldText, N> in_short_slots(const Source (&source)[N], std::string_view Source::*text) {
    std::array<FieldText, N> slotted{};
    for (size_t i = 0; i < N; ++i) slotted[i] = {ShortText(source[i].*text), source[i].field};
    return slotted;
}
constexpr auto kPrompts = in_short_slots(texts::kPrompts, &texts::Prompt::text);
constexpr LongText kDashes(texts::kDashLine);
// All five prompts and the dashes, as a cycle whose values were all in
// the input already writes them, in a slot of their length rounded up to
// 16 bytes.
constexpr std::array<std::string_view, std::size(texts::kPrompts) + 1> kPromptAndDashParts = [] {
    std::array<std::string_view, std::size(texts::kPrompts) + 1> parts{};
    for (size_t i = 0; i < std::size(texts::kPrompts); ++i) parts[i] = texts::kPrompts[i].text;
    parts.back() = texts::kDashLine;
    return parts;
}();
constexpr SlotText<(total_length(kPromptAndDashParts) + 15) / 16 * 16> kPromptsAndDashes(kPromptAndDashParts);
constexpr auto kReport = in_short_slots(texts::kReport, &texts::ReportValue::before);
constexpr LongText kReportEnd(texts::kReportEnd);

constexpr size_t report_bound() {
    size_t bound = kReportEnd.size + kLongestSlot;
    for (const FieldText& line : kReport) bound += line.text.size + kMaxFixed6Length;
    return bound;
}
constexpr size_t kReportBound = report_bound();
static_assert(kReportBound <= OutputBuffer::kCapacity);

// The overflow line must follow the dashed line already buffered for
// standard output, so that goes out first. If that flush fails, the session
// is over: the line is dropped, and the failure is raised once
// compute_shares has completed, to end the dialogue with its one message.
class OrderedErrorSink final : public ErrorLineSink {
public:
    OrderedErrorSink(OutputBuffer& output, ByteSink& error) : output_(output), error_(error) {}

    void write_error_line(std::string_view line) noexcept override {
        if (failure_) return;
        try {
            output_.flush();
        } catch (const StreamError& failure) {
            failure_ = failure;
            return;
        }
        write_last_resort(error_, line);
    }

    void raise_output_failure() {
        if (failure_) throw *failure_;
    }

private:
    OutputBuffer& output_;
    ByteSink& error_;
    std::optional<StreamError> failure_;
};

// The report, each value formatted in place after its text: a fixed copy
// of the text's slot, then the value, over the slot's padding.
void write_report(OutputBuffer& output, const StarPairValues& values) {
    char* out = output.reserve(kReportBound);
    for (const FieldText& line : kReport) out = format_fixed6(values.*line.field, put(out, line.text));
    output.commit(put(out, kReportEnd));
}

constexpr size_t kFields = std::size(kPrompts);

// The first `count` typed values of a cycle, as read, stored into the record.
void store_read_values(StarPairValues& values, const double* read, size_t count) {
    for (size_t i = 0; i < count; ++i) values.*kPrompts[i].field = to_single(read[i]);
}

// A cycle's end, once its values are in the record and its prompts and
// dashes are written: the computation (its overflow lines after the
// dashes) and the report.
void compute_and_report(OutputBuffer& output, StarPairValues& values, OrderedErrorSink& errors) {
    compute_shares(values, errors);
    errors.raise_output_failure();
    write_report(output, values);
}

// One cycle, its first `ready` values already in `read` and the next
// stopped by `status`; false when the input ended before its fifth value.
//
// The values the input holds already were read first, and their prompts
// are written after them: the output is the same, as nothing goes out
// before the program waits. When all five were there, the prompts and the
// dashes go out as one copy. Otherwise every prompt up to the first value
// not read yet is written before that value is read, which may wait (and
// so first flushes the output, that prompt with it), and the rest of the
// cycle reads and writes one prompt at a time.
bool run_cycle(InputBuffer& input, OutputBuffer& output, StarPairValues& values, OrderedErrorSink& errors,
               const double* read, size_t ready, ReadStatus status) {
    store_read_values(values, read, ready);
    if (ready == kFields) [[likely]] {
        write_text(output, kPromptsAndDashes);
    } else {
        for (size_t i = 0; i < ready; ++i) write_text(output, kPrompts[i].text);
        for (size_t i = ready; i < kFields; ++i) {
            write_text(output, kPrompts[i].text);
            double value;
            // The first of them was found unreadable already, or not read yet.
            switch (i == ready && status == ReadStatus::unreadable ? status : read_value(input, value)) {
                case ReadStatus::number: values.*kPrompts[i].field = to_single(value); break;
                case ReadStatus::unreadable:
                    // Keep the old value and drop the rest of the line, so
                    // the next prompt waits for fresh input.
                    input.discard_line();
                    break;
                case ReadStatus::end_of_input:
                case ReadStatus::needs_input: return false;
            }
        }
        write_text(output, kDashes);
    }
    compute_and_report(output, values, errors);
    return true;
}

// kCyclesTogether cycles whose values were all read, into `read`,
// computed side by side and written one after another, as each alone
// would be: nothing is read in between, so nothing waits. Where a star
// reaches the overflow line, each is computed alone instead, its line
// after its own dashes.
// (Unused where cycles go one at a time, as with the software back end.)
[[maybe_unused]] void run_cycles_together(OutputBuffer& output, StarPairValues& values, OrderedErrorSink& errors,
                                          const double* read) {
    // Each record starts as the one the cycles carry: its typed values and
    // the computation then set every field. (Filled so, the records' zeros
    // are never stored; zero-filled alone, they were, by rep stos, whose
    // start-up costs more than the fill.)
    std::array<StarPairValues, kCyclesTogether> records;
    records.fill(values);
    for (size_t c = 0; c < kCyclesTogether; ++c) store_read_values(records[c], read + c * kFields, kFields);
    const bool computed = compute_shares_together(records, errors);
    for (StarPairValues& record : records) {
        write_text(output, kPromptsAndDashes);
        if (computed) [[likely]] {
            write_report(output, record);
        } else {
            compute_and_report(output, record, errors);
        }
    }
    values = records[kCyclesTogether - 1];
}

// The next kCyclesTogether cycles, or fewer where the input ends in one;
// false when it has ended. Where the bytes read so far hold all their
// values, each a number, they go together; else those cycles whose values
// were all read go one at a time, and then the cycle cut short reads on.
// (A full cycle sets every field of the record, so a record computed
// apart, from the typed values alone, is the one the cycle would have.)
bool run_cycles(InputBuffer& input, OutputBuffer& output, StarPairValues& values, OrderedErrorSink& errors) {
    constexpr size_t kValues = kCyclesTogether * kFields;
    double read[kValues];
    ReadStatus status = ReadStatus::number;
    const size_t ready = read_buffered_values(input, read, kValues, status);
    // Not for one record: compute_shares_together would then write a
    // star's overflow line itself, before run_cycles_together writes the
    // cycle's dashes; run_cycle writes the dashes first.
    if constexpr (kCyclesTogether > 1) {
        if (ready == kValues) [[likely]] {
            run_cycles_together(output, values, errors, read);
            return true;
        }
    }
    const size_t whole = ready / kFields;
    for (size_t c = 0; c < whole; ++c) {
        run_cycle(input, output, values, errors, read + c * kFields, kFields, ReadStatus::number);
    }
    if (whole == kCyclesTogether) return true;
    return run_cycle(input, output, values, errors, read + whole * kFields, ready % kFields, status);
}

}  // namespace

int run_dialogue(ByteSource& input_source, ByteSink& output_sink, ByteSink& error) {
    // Both buffers are large; keep them off the stack.
    struct Streams {
        Streams(ByteSource& in, ByteSink& out) : output(out), input(in, &output) {}
        OutputBuffer output;
        InputBuffer input;
    };
    auto streams = std::make_unique<Streams>(input_source, output_sink);
    OutputBuffer& output = streams->output;
    InputBuffer& input = streams->input;
    OrderedErrorSink errors(output, error);
    StarPairValues values;

    try {
        output.write(texts::kBanner);
        while (run_cycles(input, output, values, errors)) {
        }
        output.write("\n");
        output.flush();
        return 0;
    } catch (const StreamError& failure) {
        write_last_resort(error, std::string("kestrion: ") + failure.what() + "\n");
        return 1;
    }
}

}  // namespace kestrion
