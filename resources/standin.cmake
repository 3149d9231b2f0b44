# The promo files the local stand-in server hands out, laid out as the promo host
# serves them: the configuration under its download name, and its images in the
# configuration's icon folder. scripts/play points the promo address at
# <stand-in>/promo/.
set(standin_promo ${CMAKE_BINARY_DIR}/standin-root/promo)
add_custom_target(glintwood_standin_promo ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${standin_promo}/images/1/icons ${standin_promo}/images/1/backgrounds
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/tree/Promo/Bundle/promoConfig.json
          ${standin_promo}/promoConfig_glintwood.json
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${GLINTWOOD_RESOURCE_DIR}/Promo/Bundle/Images ${standin_promo}/images/1/icons
  # The server-side pictures the configuration names: the game's own backgrounds
  # and an icon variant stand in for them.
  COMMAND ${CMAKE_COMMAND} -E make_directory ${standin_promo}/images/1/icons/experiments
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GLINTWOOD_RESOURCE_DIR}/Resource/Images/Backgrounds/floor_menuscene.jpg
          ${standin_promo}/images/1/backgrounds/mainmenu_background.jpg
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GLINTWOOD_RESOURCE_DIR}/Resource/Images/Backgrounds/floor_levelscene.jpg
          ${standin_promo}/images/1/backgrounds/moregames_background.jpg
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GLINTWOOD_RESOURCE_DIR}/Resource/Images/Backgrounds/splash.jpg
          ${standin_promo}/images/1/backgrounds/thankyou_background.jpg
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GLINTWOOD_RESOURCE_DIR}/Promo/Bundle/Images/buzzleaf.png
          ${standin_promo}/images/1/icons/experiments/buzzleaf_winter.png
  COMMENT "stand-in promo files"
  VERBATIM)
add_dependencies(glintwood_standin_promo glintwood_resources)
