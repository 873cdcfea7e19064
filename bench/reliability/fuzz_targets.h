// The two inputs a player or a damaged install can hand the game: a level file and a command
// line. Each target throws nothing but what it should and aborts on anything else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Feeds the bytes to the level reader and checks (as the game does at start). A refusal must
// name the file; any other exception or a crash is a fault.
void level_file(const std::uint8_t* data, std::size_t size);

// Splits the bytes at NUL into arguments and parses them as busgame's command line.
void command_line(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
