// The run controller's side of the main window lives in RunController.cpp.
