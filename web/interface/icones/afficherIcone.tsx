// Every interface icon is one SVG file under icones/, drawn as a decorative
// image: the button or link beside it carries the accessible name.

export function sourceIcone(nom: string): string {
  return `./icones/${nom.endsWith('.svg') ? nom : `${nom}.svg`}`;
}

export function afficherIcone(nom: string, taille = 20) {
  return <img src={sourceIcone(nom)} width={taille} height={taille} alt="" aria-hidden="true" className="talmor-icone" />;
}
