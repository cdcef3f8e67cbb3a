#pragma once

#include <exception>

namespace vespera {

// What a backend operation throws; the case says which step failed.
class BrightnessError final : public std::exception {
public:
    enum class Case {
        clientCreationFailed,
        setBrightnessFailed,
    };

    explicit BrightnessError(Case errorCase)
        : m_case(errorCase)
    {}

    Case errorCase() const { return m_case; }
    // A fixed text per case, for logs.
    const char* what() const noexcept override;

private:
    Case m_case;
};

} // namespace vespera
