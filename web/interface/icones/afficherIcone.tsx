// Every interface icon is one SVG file under icones/, drawn as a decorative
// image: the button or link beside it carries the accessible name.
import { cheminIcone } from '../../foundation/modules/fiche';

export function sourceIcone(nom: string): string {
  return `./${cheminIcone({ icone: nom })}`;
}

export function afficherIcone(nom: string, taille = 20) {
  return <img src={sourceIcone(nom)} width={taille} height={taille} alt="" aria-hidden="true" className="talmor-icone" />;
}
