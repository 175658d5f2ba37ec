/*
 * Keeps the clips and both channels in static pointers, so that PlaySound can be called without an
 * instance. Scene start fills them from the clip files and this instance's looked-up channels;
 * each frame then applies the switches to those channels. frameTick uses the channels and switches
 * unchecked, so it relies on scene start having run and on the switches being assigned.
 */
#include "sound/sound_management.h"

#include "lessons/lesson_table.h"

namespace {

constexpr const char* firstTrack = "Sounds/BGMFunkSoul";
constexpr const char* secondTrack = "Sounds/BGMAirExposure";
constexpr const char* buttonCue = "Sounds/SFXUniversalButton";
constexpr const char* panelCue = "Sounds/SFXPanelOpen";
constexpr const char* nextCue = "Sounds/SFXDialogueNextButton";

}  // namespace

void SoundManagement::describe(platform::ComponentBuilder<SoundManagement>& type) {
  // Declares the same five clips that sceneStart loads; a new cue belongs in both places and in
  // PlaySound.
  for (const char* clip : {firstTrack, secondTrack, buttonCue, panelCue, nextCue})
    type.loadsClip(clip);
  type.publicField("musicToggle", &SoundManagement::musicToggle)
      .publicField("sfxToggle", &SoundManagement::sfxToggle)
      .publicField("speechToggle", &SoundManagement::speechToggle)
      .staticField("buttonClick", &SoundManagement::buttonClick)
      .staticField("panelOpen", &SoundManagement::panelOpen)
      .staticField("nextClick", &SoundManagement::nextClick)
      .staticField("bgm1", &SoundManagement::bgm1)
      .staticField("bgm2", &SoundManagement::bgm2)
      .staticField("ADS_Bgm", &SoundManagement::ADS_Bgm)
      .staticField("ADS_universal", &SoundManagement::ADS_universal)
      .operation("PlaySound", &SoundManagement::PlaySound)
      .lookup("BGM", &SoundManagement::bgm)
      .lookup("Button & Panel", &SoundManagement::universal);
}

void SoundManagement::sceneStart() {
  ADS_Bgm = bgm;
  bgm1 = world().loadClip(firstTrack);
  bgm2 = world().loadClip(secondTrack);
  ADS_universal = universal;
  buttonClick = world().loadClip(buttonCue);
  panelOpen = world().loadClip(panelCue);
  nextClick = world().loadClip(nextCue);
}

void SoundManagement::PlaySound(std::string clip) {
  // Before the first scene start there is no channel to play on.
  if (!ADS_universal) return;
  if (clip == "button") {
    ADS_universal->playOneShot(buttonClick);
    return;
  }
  if (clip == "panel") {
    ADS_universal->playOneShot(panelOpen);
  } else if (clip == "next") {
    ADS_universal->playOneShot(nextClick);
  }
}

void SoundManagement::frameTick() {
  const std::string& scene = world().activeSceneName();
  // Stays 0 on the loading scene or with the switch off. The music is then silenced by volume
  // alone, neither stopped nor given another clip.
  float music = 0;
  if (musicToggle->isOn() && scene != "Loading Scene") {
    // Making the held track current again leaves it playing; the other track restarts it.
    const Lesson* lesson = lessonOfScene(scene);
    // A scene that is no lesson gives a null lesson, which must be tested before its music is
    // read.
    bool second = lesson && lesson->music == MusicTrack::Second;
    ADS_Bgm->setClip(second ? bgm2 : bgm1);
    if (!ADS_Bgm->isPlaying()) ADS_Bgm->play();
    music = 1;
  }
  ADS_Bgm->setVolume(music);
  // The switch works through the volume, so PlaySound needs no check of its own.
  ADS_universal->setVolume(sfxToggle->isOn() ? 1 : 0);
  world().setReadingAloud(speechToggle->isOn());
}
