#pragma once

namespace vespera {

// Direction of the slow fade that currently holds a sub-minimum level.
enum class FadeDirection { up, down };

} // namespace vespera
