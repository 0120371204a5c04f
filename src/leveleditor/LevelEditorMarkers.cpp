#include "leveleditor/LevelEditor.h"

void LevelEditor::WatchMarkerMouse(QLabel&) {}
void LevelEditor::EnemyBox_MouseDown(int, int, int, float, float) {}
void LevelEditor::EnemyBox_MouseMove(int, int, int, float, float) {}
void LevelEditor::EnemyBox_MouseUp(int, int, int, float, float) {}
void LevelEditor::PLMBox_MouseDown(int, int, int, float, float) {}
void LevelEditor::PLMBox_MouseMove(int, int, int, float, float) {}
void LevelEditor::PLMBox_MouseUp(int, int, int, float, float) {}
void LevelEditor::MovePossessors(int) {}
void LevelEditor::MoveFX3Level(float&) {}
