// SPDX-License-Identifier: GPL-3.0-or-later
// Names each row of a parameterised test after the row's `name`, so that a
// failing row is reported as Keys/CharacterKey.IsReported/CtrlEnter rather
// than by its number. A row made by ::testing::Combine is named after each
// of its parts, joined by "_".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>

struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return std::string(info.param.name);
    }

    template <class... Parts>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Parts...>>& info) const
    {
        std::string joined;
        const auto append = [&](const auto& part) {
            if (!joined.empty())
                joined += '_';
            joined += part.name;
        };
        std::apply([&](const auto&... parts) { (append(parts), ...); }, info.param);
        return joined;
    }
};
