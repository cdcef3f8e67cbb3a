#pragma once

#include <QString>
#include <QtGlobal>
#include <exception>

namespace vespera {

// What a backend operation throws. The case decides the user-facing text; nothing is stored
// beyond the case and, for I/O Kit errors, the return code.
class BrightnessError final : public std::exception {
public:
    enum class Case {
        ioKitError,
        frameworkNotFound,
        clientCreationFailed,
        noKeyboardFound,
        serviceNotFound,
        setBrightnessFailed,
        getBrightnessFailed,
    };

    explicit BrightnessError(Case errorCase);
    static BrightnessError ioKitError(qint32 code);

    Case errorCase() const { return m_case; }
    // The kernel or I/O Kit return code of an ioKitError; 0 for the other cases.
    qint32 code() const { return m_code; }

    // The description shown to the user, built each time it is asked for.
    QString errorDescription() const;
    // A fixed text per case; for ioKitError it leaves out the code (see errorDescription()).
    const char* what() const noexcept override;

    friend bool operator==(const BrightnessError& a, const BrightnessError& b)
    {
        return a.m_case == b.m_case && a.m_code == b.m_code;
    }

private:
    BrightnessError(Case errorCase, qint32 code);

    Case m_case;
    qint32 m_code;
};

} // namespace vespera
