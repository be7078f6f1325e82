// Tests lines held back for the frames: a screen that puts them in only
// when a frame or another operation needs the cells must then hold exactly
// the cells of a screen that put every line in as it came.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/model.h"
#include "screen/screen.h"
#include "screen/terminal_output.h"
#include "screen/test_support.h"

namespace screen {
namespace {

using testing::lay_out_scan_screen;

// Runs the model alone as the terminal output does: lines held back, and a
// frame due when a test says so. Every frame must find them in.
bool frame_is_due = false;
int frames = 0;
std::uint64_t lines_held_at_frames = 0;

void count_frame(Screen& screen) {
    ++frames;
    lines_held_at_frames += screen.lines_to_show.count;
}
bool is_frame_due(Screen&) { return frame_is_due; }

Output frames_output() {
    Output output = kMemoryOutput;
    output.show_line = terminal_show_line;
    output.operation_done = count_frame;
    output.frame_due = is_frame_due;
    return output;
}

struct Snapshot {
    std::vector<std::string> rows;
    std::vector<int> attributes;
    std::vector<bool> set;
    int row, column;
    bool cursor_hidden;
    bool operator==(const Snapshot&) const = default;
};

// Tells where two snapshots differ, for a failure's message.
std::string differences(const Snapshot& got, const Snapshot& expected) {
    std::string out;
    if (got.row != expected.row || got.column != expected.column || got.cursor_hidden != expected.cursor_hidden)
        out += "position " + std::to_string(got.row) + "," + std::to_string(got.column) + " against " +
               std::to_string(expected.row) + "," + std::to_string(expected.column) + "\n";
    for (std::size_t row = 0; row < got.rows.size(); ++row)
        if (got.rows[row] != expected.rows[row])
            out += "row " + std::to_string(row + 1) + " [" + got.rows[row] + "] against [" + expected.rows[row] + "]\n";
    std::size_t columns = got.attributes.size() / got.rows.size();
    for (std::size_t cell = 0; cell < got.attributes.size(); ++cell)
        if (got.attributes[cell] != expected.attributes[cell] || got.set[cell] != expected.set[cell])
            out += "cell " + std::to_string(cell / columns + 1) + "," + std::to_string(cell % columns + 1) + " " +
                   std::to_string(got.attributes[cell]) + (got.set[cell] ? "" : "?") + " against " +
                   std::to_string(expected.attributes[cell]) + (expected.set[cell] ? "" : "?") + "\n";
    return out;
}

Snapshot snapshot(const Screen& screen) {
    Snapshot shot{{}, {}, {}, screen.row, screen.column, screen.cursor_hidden};
    for (int row = 1; row <= screen.rows; ++row) {
        shot.rows.push_back(testing::row_text(screen, row));
        for (int column = 1; column <= screen.columns; ++column) {
            shot.attributes.push_back(testing::attribute_at(screen, row, column));
            shot.set.push_back(set_by_program(screen, row, column));
        }
    }
    return shot;
}

class LinesForFrames : public ::testing::Test {
protected:
    void start(Screen& screen, const Output* output, int rows = 25, int columns = 80) {
        start_screen_with(screen, testing::found_at(rows, 1, rows, columns));
        screen.output = output;
    }
    void SetUp() override {
        frame_is_due = false;
        frames = 0;
        lines_held_at_frames = 0;
    }
    const Output output_ = frames_output();
};

// Mixes random names with every other operation, at every count of lines
// held back from one to several times the region's height, on the scan's
// screen and on short and narrow ones: after each flush both screens match.
TEST_F(LinesForFrames, EveryMomentThatNeedsTheCellsFindsThemAsLineByLine) {
    struct Size {
        int rows, columns;
    } sizes[] = {{25, 80}, {5, 80}, {25, 10}, {2, 80}, {3, 4}};
    for (Size size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.rows << " by " << size.columns);
        Screen held, plain;
        start(held, &output_, size.rows, size.columns);
        start(plain, &kMemoryOutput, size.rows, size.columns);
        for (Screen* screen : {&held, &plain}) lay_out_scan_screen(*screen);
        unsigned seed = 5;
        auto next = [&seed](unsigned below) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % below;
        };
        const char bytes[] = {'A', 'B', '.', ' ', '\x07', '\t', '\n', '\r', '\x1c', '\x01', '\xdb', '\x1f'};
        for (int step = 0; step < 3000; ++step) {
            std::string text(next(4) == 0 ? next(100) : next(14), 'N');
            for (char& byte : text)
                if (next(4) == 0) byte = bytes[next(next(30) == 0 ? sizeof bytes : 4)];
            const int number = static_cast<int>(next(90));
            switch (next(40)) {
            case 0:
                for (Screen* screen : {&held, &plain}) show_text(*screen, text);
                break;
            case 1:
                for (Screen* screen : {&held, &plain}) set_colours(*screen, number % 16, 1);
                break;
            case 2:
                for (Screen* screen : {&held, &plain}) tab_to_column(*screen, number);
                break;
            case 3:
                for (Screen* screen : {&held, &plain}) set_text_region(*screen, 1 + number % 2, size.rows);
                break;
            default:
                for (Screen* screen : {&held, &plain}) show_line(*screen, text);
                break;
            }
            if (next(20) == 0) {
                flush_screen(held);
                ASSERT_TRUE(snapshot(held) == snapshot(plain))
                    << "step " << step << "\n" << differences(snapshot(held), snapshot(plain));
            }
        }
        flush_screen(held);
        EXPECT_TRUE(snapshot(held) == snapshot(plain)) << differences(snapshot(held), snapshot(plain));
    }
}

// Holds lines back in blocks, as many as come before the next moment to
// draw, against the same lines shown one by one: on the scan's screen, a
// short one whose slots go round within a block and one as wide as a block,
// frames come at the same lines and every frame and flush finds the same cells.
TEST_F(LinesForFrames, LinesHeldBackInBlocksAreTheLinesShownOneByOne) {
    struct Size {
        int rows, columns;
    } sizes[] = {{25, 80}, {7, 80}, {25, static_cast<int>(kHeldLinesBlock)}};
    for (Size size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.rows << " by " << size.columns);
        Screen blocks, one_by_one;
        start(blocks, &output_, size.rows, size.columns);
        start(one_by_one, &output_, size.rows, size.columns);
        for (Screen* screen : {&blocks, &one_by_one}) lay_out_scan_screen(*screen);
        // Lines are held back once the print position has reached the
        // region's bottom row.
        for (int line = 0; line < size.rows && !takes_line_blocks_held_back(blocks); ++line)
            for (Screen* screen : {&blocks, &one_by_one}) show_line(*screen, "FIRST.TXT");
        frame_is_due = true;
        unsigned seed = 11;
        auto next = [&seed](unsigned below) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % below;
        };
        for (int step = 0; step < 400; ++step) {
            ASSERT_TRUE(takes_line_blocks_held_back(blocks));
            const auto most = static_cast<unsigned>((blocks.operations_until_draw + 1) / 2);
            const std::size_t count = 1 + next(most);
            std::string texts;
            std::vector<std::uint8_t> lengths;
            for (std::size_t line = 0; line < count; ++line) {
                std::string name = "N" + std::to_string(next(100000)) + "." + std::string(next(4), 'T');
                texts += name + "\r\n";
                lengths.push_back(static_cast<std::uint8_t>(name.size()));
                show_line(one_by_one, name);
            }
            texts += std::string(kHeldLinesBlock, ' ');  // readable past the last line
            const int frames_before = frames;
            hold_lines_back(blocks, texts.data(), lengths.data(), count);
            const int frames_of_blocks = frames - frames_before;
            if (next(10) == 0) {
                for (Screen* screen : {&blocks, &one_by_one}) flush_screen(*screen);
                ASSERT_TRUE(snapshot(blocks) == snapshot(one_by_one))
                    << "step " << step << "\n" << differences(snapshot(blocks), snapshot(one_by_one));
            }
            ASSERT_EQ(blocks.operations_until_draw, one_by_one.operations_until_draw) << "step " << step;
            ASSERT_LE(frames_of_blocks, 1) << "step " << step;
        }
        EXPECT_EQ(lines_held_at_frames, 0u);
        for (Screen* screen : {&blocks, &one_by_one}) flush_screen(*screen);
        EXPECT_TRUE(snapshot(blocks) == snapshot(one_by_one)) << differences(snapshot(blocks), snapshot(one_by_one));
    }
}

// Checks that lines wait while no frame is due, however many go by, and
// that a frame finds the last lines of all of them in the cells.
TEST_F(LinesForFrames, LinesWaitUntilAFrameIsDue) {
    Screen held, plain;
    start(held, &output_);
    start(plain, &kMemoryOutput);
    for (Screen* screen : {&held, &plain}) lay_out_scan_screen(*screen);
    for (int line = 0; line < 10000; ++line)
        for (Screen* screen : {&held, &plain}) show_line(*screen, "NAME" + std::to_string(line) + ".TXT");
    int frames_before = frames;
    EXPECT_GT(held.lines_to_show.count, 9900u);  // all but those that took the print position to the bottom row
    frame_is_due = true;
    // Holds back more than one draw pace's worth at once.
    static_assert(2 * 300 > kOperationsPerDraw);
    for (int line = 0; line < 300; ++line)
        for (Screen* screen : {&held, &plain}) show_line(*screen, "LAST" + std::to_string(line) + ".TXT");
    EXPECT_GT(frames, frames_before);
    EXPECT_EQ(lines_held_at_frames, 0u);
    flush_screen(held);
    EXPECT_TRUE(snapshot(held) == snapshot(plain)) << differences(snapshot(held), snapshot(plain));
    EXPECT_EQ(testing::row_text(held, 24), "LAST299.TXT");
}

}  // namespace
}  // namespace screen
