/*
 * Observes the world for as long as it lives, so the world must outlive it.
 */
#include "app/data_watch.h"

#include <utility>

#include "app/data_folder.h"

DataFolderWatch::DataFolderWatch(engine::World& world, std::filesystem::path folder)
    : world_(world), folder_(std::move(folder)) {
  world_.addObserver(*this);
}

DataFolderWatch::~DataFolderWatch() { world_.removeObserver(*this); }

void DataFolderWatch::sceneLoaded(const std::string& /*name*/) {
  if (told_ || holdsData(folder_)) return;
  // Set before the world tells its observers, so a scene load set off by one of them brings no
  // second report.
  told_ = true;
  world_.failed("the data folder " + folder_.string() +
                " has gone while the app ran; it goes on with the scenes it holds, without the "
                "pictures and sounds it had not loaded yet");
}
