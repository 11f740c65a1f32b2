#pragma once

// Entries of the attribute-to-field tables of the statistic groups.
#define STATCREW_FIELD(Group, attribute, member) StatCrewField<Group>{QLatin1StringView(attribute), &Group::member}
#define STATCREW_SAME_FIELD(Group, member) STATCREW_FIELD(Group, #member, member)
