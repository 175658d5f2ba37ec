#pragma once

#include <filesystem>

#include "engine/observer.h"
#include "engine/world.h"

// Says once that the data folder has gone while the app runs (moved, renamed or removed): at the
// first scene load that finds it gone, since a scene reads the pictures and sounds it has not
// shown yet from there. The world says it on standard error and to its observers, the driver's
// error event among them. The app goes on: every scene was checked and kept at the start, so the
// learner can finish the lesson and still save the notebook's table.
class DataFolderWatch final : public engine::Observer {
 public:
  DataFolderWatch(engine::World& world, std::filesystem::path folder);
  ~DataFolderWatch() override;
  DataFolderWatch(const DataFolderWatch&) = delete;
  DataFolderWatch& operator=(const DataFolderWatch&) = delete;

  void sceneLoaded(const std::string& name) override;

 private:
  engine::World& world_;
  std::filesystem::path folder_;
  bool told_ = false;
};
