#include "platform/PropertyValues.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace vespera::platform;

namespace {

struct ValueCase {
    const char* name;
    QVariant value;
    bool number;
    std::optional<qint64> integer;
    std::optional<double> real;
    std::optional<bool> boolean;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class PropertyValueConversions : public ::testing::TestWithParam<ValueCase> {};

TEST_P(PropertyValueConversions, Convert)
{
    const auto& c = GetParam();
    EXPECT_EQ(isNumber(c.value), c.number);
    EXPECT_EQ(toSignedInteger(c.value), c.integer);
    EXPECT_EQ(toDouble(c.value), c.real);
    EXPECT_EQ(toBoolean(c.value), c.boolean);
}

// NaN is unequal to itself, so a table row with it would fail in EXPECT_EQ even when the answer is
// right.
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Integers are refused rather than rounded or wrapped: 7.5 and the largest quint64 have none,
// while 0x100000485, which is 4294968453 and needs more than 32 bits, comes through whole.
// Booleans are not numbers, but a number is a boolean, true unless zero. Text is not parsed.
INSTANTIATE_TEST_SUITE_P(
    Values, PropertyValueConversions,
    ::testing::Values(
        ValueCase{"Int", QVariant(7), true, 7, 7.0, true},
        ValueCase{"Zero", QVariant(0), true, 0, 0.0, false},
        ValueCase{"NegativeLongLong", QVariant(qint64{-5}), true, -5, -5.0, true},
        ValueCase{"IntegralDouble", QVariant(12.0), true, 12, 12.0, true},
        ValueCase{"FractionalDouble", QVariant(7.5), true, std::nullopt, 7.5, true},
        ValueCase{"Float", QVariant(2.0f), true, 2, 2.0, true},
        ValueCase{"HugeUnsigned", QVariant(std::numeric_limits<quint64>::max()), true, std::nullopt,
                  1.8446744073709552e19, true},
        ValueCase{"UnsignedInRange", QVariant(quint64{0x100000485}), true, 0x100000485,
                  4294968453.0, true},
        ValueCase{"HugeDouble", QVariant(1e300), true, std::nullopt, 1e300, true},
        ValueCase{"Infinity", QVariant(std::numeric_limits<double>::infinity()), true, std::nullopt,
                  std::numeric_limits<double>::infinity(), true},
        ValueCase{"BoolTrue", QVariant(true), false, std::nullopt, std::nullopt, true},
        ValueCase{"BoolFalse", QVariant(false), false, std::nullopt, std::nullopt, false},
        ValueCase{"NumericString", QVariant(QStringLiteral("7")), false, std::nullopt, std::nullopt,
                  std::nullopt},
        ValueCase{"Invalid", QVariant(), false, std::nullopt, std::nullopt, std::nullopt},
        ValueCase{"Map", QVariant(QVariantMap{{"a", 1}}), false, std::nullopt, std::nullopt,
                  std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PropertyValues, NaNIsANumberButNoInteger)
{
    const QVariant v(kNan);
    EXPECT_TRUE(isNumber(v));
    EXPECT_FALSE(toSignedInteger(v).has_value());
    // Stops the test here if the optional is empty, before the next line dereferences it.
    ASSERT_TRUE(toDouble(v).has_value());
    EXPECT_TRUE(std::isnan(*toDouble(v)));
}

} // namespace
