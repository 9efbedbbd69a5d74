/*
 * Checks how ConnectionAdmission limits open connections in all and per address, where a slot
 * stays taken for as long as the object that admit returned is held.
 */
#include "connection_admission.h"

#include <gtest/gtest.h>

namespace norva::server {
namespace {

TEST(ConnectionAdmission, CapsEachAddressAndAllAndFreesASlotWhenAConnectionEnds) {
    // Three in all, two per address.
    ConnectionAdmission admission(3, 2);
    auto first = admission.admit("10.0.0.1");
    auto second = admission.admit("10.0.0.1");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(admission.admit("10.0.0.1")) << "a third from one address";
    auto other = admission.admit("10.0.0.2");
    ASSERT_TRUE(other);
    EXPECT_FALSE(admission.admit("10.0.0.3")) << "a fourth in all";

    first.reset();
    // The temporary result gives its slot back at the end of the statement, which the final count
    // of 0 relies on.
    EXPECT_TRUE(admission.admit("10.0.0.1")) << "the ended connection's slot";
    second.reset();
    other.reset();
    EXPECT_EQ(admission.open(), 0u);
}

TEST(ConnectionAdmission, ZeroLeavesACountWithoutACap) {
    ConnectionAdmission perAddressOnly(0, 1);
    const auto a = perAddressOnly.admit("a");
    const auto b = perAddressOnly.admit("b");
    EXPECT_TRUE(a && b);
    EXPECT_FALSE(perAddressOnly.admit("a"));

    // Here the address "a" may take both slots, and "b" is refused by the total alone.
    ConnectionAdmission inAllOnly(2, 0);
    const auto first = inAllOnly.admit("a");
    const auto second = inAllOnly.admit("a");
    EXPECT_TRUE(first && second);
    EXPECT_FALSE(inAllOnly.admit("b"));
}

} // namespace
} // namespace norva::server
