// Finds the terminal's answer to the cursor position query, ESC [ row ;
// column R, one byte at a time among whatever else arrives around it.
#pragma once

namespace platform {

struct CursorAnswerReader {
    int state = 0;  // 0 wait ESC, 1 wait '[', 2 row digits, 3 column digits
    int row = 0, column = 0;

    // Takes the next byte; true when it ends a whole answer. A byte that
    // cannot go on with the answer begun drops what was read of it.
    bool take(unsigned char byte);
    // Tells whether the bytes read so far may begin an answer.
    bool within_answer() const { return state != 0; }
};

}  // namespace platform
