#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/session.h"

// What is wrong with the data the app ships, found before its first frame so that no learner
// meets it halfway through a lesson: every scene file checked whole, with the prefabs it places,
// and the prefab of the ad card; every picture's size and every sound's header read; every
// sprite and clip that a component loads by name there; and the font files, which must be
// readable TrueType or OpenType files. One line per problem, each naming the file; none when
// all is well.
std::vector<std::string> checkShippedData(Session& session,
                                          const std::vector<std::filesystem::path>& fonts);

// The problems as the app reports them: at most `lines` of them, then how many more there are.
std::string problemReport(const std::vector<std::string>& problems, std::size_t lines = 20);
