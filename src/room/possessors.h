#pragma once
#include <vector>

#include "room/enemy_population.h"

// Enemies made of several entries of the population list: the parts that follow a dragged
// entry. Species ids are the in-memory (NTSC) numbers, so one table serves PAL images too.

// The indices of the entries that follow entry `dragged`, by the rule of its species; none when
// `dragged` lies outside the list. A walk rule lists them in ascending order.
std::vector<int> PossessorFollowers(const std::vector<EnemyPopulationEntry>& entries, int dragged);

// Gives every follower of `dragged` its X and Y; returns the followers, whose markers and
// labels the window moves onto the dragged one's.
std::vector<int> MovePossessors(std::vector<EnemyPopulationEntry>& entries, int dragged);
