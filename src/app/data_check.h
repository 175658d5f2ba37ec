#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/session.h"

// For each file, its problem naming it, or nothing.
using Findings = std::vector<std::optional<std::string>>;
// Files tried as the app will use them, past what their headers say (see
// backend::fileProblems).
using FileTrial = std::function<Findings(const std::vector<std::filesystem::path>&)>;

// What is wrong with the data the app ships, found before its first frame so that no learner
// meets it halfway through a lesson: every scene file checked whole, with the prefabs it places,
// and the prefab of the ad card; every picture's size and every sound's header read; every
// sprite and clip that a component loads by name there; the font files, which must be
// readable TrueType or OpenType files; and every page that a component opens, which must be a
// readable file of `pages` that is not empty (nothing: the pages are not the app's to check, as
// in the browser, whose page checks them with every other file of the site). The pictures,
// sounds and fonts are tried with `trial` too, where there is one, while their headers are read.
// One line per problem, each naming the file; none when all is well.
std::vector<std::string> checkShippedData(Session& session,
                                          const std::vector<std::filesystem::path>& fonts,
                                          const std::optional<std::filesystem::path>& pages,
                                          const FileTrial& trial = {});

// The problems as the app reports them: at most `lines` of them, then how many more there are.
std::string problemReport(const std::vector<std::string>& problems, std::size_t lines = 20);
