# Run by CPack on its staged tree before it makes the .deb: the desktop
# entry, the reminder agent's autostart entry, the icons, the README and the
# service go where the system reads them, and the programs a person types get
# names on the PATH.
set(stage ${CPACK_TEMPORARY_DIRECTORY})
set(tree ${stage}${CPACK_PACKAGING_INSTALL_PREFIX})

file(MAKE_DIRECTORY ${stage}/usr/lib ${stage}/usr/bin ${stage}/etc)
file(RENAME ${tree}/share ${stage}/usr/share)
file(RENAME ${tree}/etc/xdg ${stage}/etc/xdg)
file(REMOVE_RECURSE ${tree}/etc)
file(RENAME ${tree}/lib/systemd ${stage}/usr/lib/systemd)
file(REMOVE_RECURSE ${tree}/lib)
foreach(program norva norva_sync_server norva-cli)
    file(CREATE_LINK ${CPACK_PACKAGING_INSTALL_PREFIX}/bin/${program} ${stage}/usr/bin/${program}
         SYMBOLIC)
endforeach()
