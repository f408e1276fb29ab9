# Run by CTest after the device cases are discovered (see CMakeLists.txt).
if(sound_device_tests_TESTS)
  set_tests_properties(${sound_device_tests_TESTS} PROPERTIES LABELS "sound;threads")
endif()
