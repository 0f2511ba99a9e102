// The header of the views shown before the main frame: the application's
// icon, the publisher's logo on desktops, and the product name.
import type { Ref } from 'react';
import { configApplication } from '../../foundation/configuration/configApplication';
import { logoEditeur } from '../../foundation/configuration/editeur';

export function LogoApplication() {
  return (
    <img
      src="./favicon.svg"
      className="talmor-app-hdr-logo"
      alt={`Logo HDR ${configApplication.nom}`}
      data-testid="logo-app-hdr"
    />
  );
}

export function LogoEditeur({ alternative }: { alternative: string }) {
  return (
    <span className="talmor-desktop-only talmor-logo-editeur">
      <img src={logoEditeur} alt={alternative} height={22} />
    </span>
  );
}

export function TitreEnTete({ titreRef }: { titreRef?: Ref<HTMLHeadingElement> }) {
  return (
    <h1 className="talmor-header-title" data-testid="titre-app-header" ref={titreRef}>
      {configApplication.nom}
    </h1>
  );
}

export function EnTeteCompacte({ titreRef }: { titreRef?: Ref<HTMLHeadingElement> }) {
  return (
    <header className="talmor-header">
      <div className="talmor-header-gauche">
        <LogoApplication />
        <LogoEditeur alternative="Logo TALMOR" />
        <TitreEnTete titreRef={titreRef} />
      </div>
    </header>
  );
}
