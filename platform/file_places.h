// file_places.h -- where the window game finds its data and keeps the player's high scores, and
// the folder rules its other files share (the XDG base folders, folders made). Internal to
// platform/; owns nothing but the rules below.
//
// Data (data.znd, scripts.znd, read only) is looked for, in this order, in: the folder given
// with --data; $ZANDORO_DATA; the installed data folder, found from the program's own folder
// (so an installed tree can be moved); the program's own folder; the current folder. A folder
// counts when data.znd can be read there.
//
// The high-score file is $XDG_DATA_HOME/zandoro/high.scr ($HOME/.local/share when XDG_DATA_HOME
// is unset or not absolute), or the file given with --scores. Its folder is made on first need
// with mode 0700. A high.scr beside the data, in a folder the player may write, is copied as the
// start of a per-user table that does not exist yet, so a table kept by an earlier run stays.
#pragma once

#include <string>
#include <vector>

namespace places {

// The folders the data is looked for in, in order (the option's and the environment's only
// when given); relative_data_folder leads from the program's folder to the installed data.
std::vector<std::string> DATA_SEARCH_PATH(const std::string& option_folder,
                                          const std::string& relative_data_folder);

// The first folder of the list holding a readable data.znd, or "" when none does.
std::string FIND_DATA_FOLDER(const std::vector<std::string>& folders);

// The player's own folder of the game's files, $XDG_DATA_HOME/zandoro ($HOME/.local/share
// when XDG_DATA_HOME is unset or not absolute), or "" when neither gives a folder.
std::string PLAYER_DATA_FOLDER();

// The per-user high-score file in it, or "" when there is none.
std::string PLAYER_SCORES_FILE();

// The XDG base folder named by the variable when it is absolute, else $HOME/home_fallback, or ""
// when HOME is not absolute either.
std::string XDG_FOLDER(const char* variable, const char* home_fallback);

// The folder of a file's path ("." for a bare name).
std::string FOLDER_OF(const std::string& file);

// Makes folder and the parents it lacks, each new one with mode 0700; false (errno set) when it
// cannot, or a file stands in its place.
bool MAKE_FOLDERS(const std::string& folder);

// Makes the scores file's folder (mode 0700, parents too) and takes over an earlier table from
// the data folder when the player's own does not exist yet. Returns false, with a message on
// stderr, when the folder cannot be made; the game then runs and reports its save failures.
bool PREPARE_SCORES_FILE(const std::string& scores_file, const std::string& data_folder);

}  // namespace places
